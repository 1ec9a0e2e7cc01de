/*
 * Asks for consent once and then moves on to the splash scene. Start takes the short way when an
 * answer is stored; otherwise ContinueGame tells the networks, stores the fact and loads the same
 * scene.
 */
#include "flow/UserConsent.h"

#include "core/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/SceneManager.h"
#include "platform/device/Device.h"

void UserConsent::Start() {
    if (Prefs::GetInt(PrefKey::kUserConsent, 0) == 1) {
        SceneManager::LoadScene("Splash");
        return;
    }
    if (GameObject* panel = consent.get()) panel->SetActive(true);
}

void UserConsent::InitConsent() {
    for (Ref<GameObject>& button : ButtonToShow)
        if (GameObject* b = button.get()) b->SetActive(true);
}

void UserConsent::PrivacyPolicy(const std::string& policy) {
    Device::OpenURL(policy);
}

void UserConsent::ContinueGame(bool state) {
    if (answered_) return;
    answered_ = true;
    AdNetworkConsent& networks = Runtime::Current().Get<AdNetworkConsent>();
    networks.SetHasUserConsent(state);
    networks.SetConsent(state);
    networks.SetGdprConsentMetaData(state);
    // Stored as 1 after a refusal too: the key means answered, not agreed.
    Prefs::SetInt(PrefKey::kUserConsent, 1);
    Prefs::Save();
    SceneManager::LoadScene("Splash");
}
