/*
 * Guides the first play from a single stored flag that is read afresh at each decision. Start
 * locks the nozzle and the computer, then either releases everything at once or opens step 0;
 * scene calls move the steps on until setTutorialState writes the flag. From then on the text and
 * step calls do nothing.
 */
#include "flow/TutorialManager.h"

#include <cstddef>

#include "core/PrefKeys.h"
#include "forecourt/CarSpawningSystem.h"
#include "platform/Prefs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "player/PlayerInputs.h"

Ref<TutorialManager> TutorialManager::Instance;

int TutorialManager::TutorialState() {
    return Prefs::GetInt(PrefKey::kTutorialFinish, kRunning);
}

void TutorialManager::TutorialState(int value) {
    Prefs::SetInt(PrefKey::kTutorialFinish, value);
    Prefs::Save();
}

void TutorialManager::Awake() {
    if (!Instance) Instance = this;
}

void TutorialManager::Start() {
    if (GameObject* nozzle = FuelNozel.get()) FuelNozelCollider = nozzle->GetComponent<BoxCollider>();
    if (GameObject* computer = Computer.get()) computerCollider = computer->GetComponent<MeshCollider>();
    // Switched off even when the tutorial is finished; ExtraIntrectable below switches them on
    // again through the references just taken.
    if (BoxCollider* c = FuelNozelCollider.get()) c->SetEnabled(false);
    if (MeshCollider* c = computerCollider.get()) c->SetEnabled(false);
    if (Finished()) {
        setInterctableUI();
        ExtraIntrectable();
        return;
    }
    if (GameObject* banner = TutorialTextParent.get()) banner->SetActive(true);
    EnableTutorial(0);
    SetTutorialText("Move Towards the fueling pump");
}

void TutorialManager::SetTutorialText(const std::string& thisText) {
    if (Finished()) return;
    if (Text* t = TutorialText.get()) t->text = thisText;
}

void TutorialManager::EnableTutorial(int state) {
    if (Finished()) return;
    for (std::size_t i = 0; i < TutorialObjects.size(); ++i) {
        GameObject* step = TutorialObjects[i].get();
        // Tested before the stop at 7, so step 7 can still show its own object.
        if (static_cast<int>(i) == state) {
            if (step) step->SetActive(true);
        } else if (i == 7) {
            break;
        } else if (step) {
            step->SetActive(false);
        }
    }
}

void TutorialManager::setInterctableUI() {
    for (Ref<Button>& b : AllIntrectable)
        if (Button* button = b.get()) button->interactable = true;
    for (Ref<GameObject>& t : Triggers)
        if (GameObject* trigger = t.get()) trigger->SetActive(false);
}

void TutorialManager::AllowCamRotation(bool state) {
    if (::PlayerInputs* inputs = PlayerInputs.get()) inputs->AllowRotation = state;
}

void TutorialManager::setTutorialState(int /*state*/) {
    // Stored before the release: the spawner copies the running state into OneTimeCar with each
    // car it makes, so while the flag still said running the next car would set it again.
    TutorialState(kFinished);
    if (GameObject* banner = TutorialTextParent.get()) banner->SetActive(false);
    ExtraIntrectable();
}

void TutorialManager::ExtraIntrectable() {
    // Reached from a finished start and from the moment of finishing, so it must do no harm when
    // repeated.
    if (BoxCollider* c = FuelNozelCollider.get()) c->SetEnabled(true);
    if (MeshCollider* c = computerCollider.get()) c->SetEnabled(true);
    if (::PlayerInputs* inputs = PlayerInputs.get()) inputs->AllowRotation = true;
    if (CarSpawningSystem* spawner = CarSpawningSystem::Instance.get()) spawner->OneTimeCar = false;
}
