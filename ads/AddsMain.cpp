/*
 * Links the scene's advert buttons to AddsCalling and pays out when a rewarded advert closes.
 * AdMobManager calls back into it through Instance, for the payout and for the status line.
 */
#include "ads/AddsMain.h"

#include <algorithm>
#include <limits>

#include "ads/AddsCalling.h"
#include "core/PrefKeys.h"
#include "core/RewardController.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/ui/UI.h"

Ref<AddsMain> AddsMain::Instance;

void AddsMain::Awake() {
    if (Instance && Instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void AddsMain::AnyAdInterstitial() {
    AddsCalling::showAds();
}

void AddsMain::AnyAdReward() {
    AddsCalling::ShowReward();
}

namespace {
// Adds in 64 bits and clamps, so a full wallet stays full instead of wrapping: 2147483645 + 8
// gives 2147483653, stored as 2147483647.
void AddToStoredWallet(std::string_view key, int amount) {
    const long long total = static_cast<long long>(Prefs::GetInt(key)) + amount;
    Prefs::SetInt(key, static_cast<int>(std::clamp<long long>(total, std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max())));
    Prefs::Save();
}
}  // namespace

void AddsMain::RewardSystem() {
    // An unset state reads as 0, which matches neither reward, so nothing is paid.
    const int state = Prefs::GetInt(RewardController::kRewardStateKey, 0);
    RewardController* controller = RewardController::Instance.get();
    if (state == RewardController::kGold) {
        if (controller)
            controller->AssignGold();
        else
            AddToStoredWallet(PrefKey::kGold, kStoredGoldReward);
    } else if (state == RewardController::kCash) {
        if (controller)
            controller->AssignCash();
        else
            AddToStoredWallet(PrefKey::kCash, kStoredCashReward);
    }
}

void AddsMain::SetStatus(const std::string& line) {
    // The label is looked up on each call; when it is absent the line is dropped.
    if (Text* label = IdState.get()) label->text = line;
}
