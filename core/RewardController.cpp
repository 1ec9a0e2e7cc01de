/*
 * Handles a rewarded advert in two steps: a button stores the choice and requests the advert, and
 * a later call pays through the wallet.
 */
#include "core/RewardController.h"

#include "core/EnegySystem.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "platform/Prefs.h"

Ref<RewardController> RewardController::Instance;

void RewardController::Awake() {
    if (!Instance) Instance = this;
}

namespace {
void AskForRewardedAdvert() {
    if (GameManager* hub = GameManager::instance.get()) hub->ShowRewardAds();
}
}  // namespace

void RewardController::AddCash(bool completed) {
    if (!completed) return;
    // Stored before the request, so the choice is already in place whenever the advert closes.
    Prefs::SetInt(kRewardStateKey, kCash);
    AskForRewardedAdvert();
}

void RewardController::AddGold(bool completed) {
    if (!completed) return;
    Prefs::SetInt(kRewardStateKey, kGold);
    AskForRewardedAdvert();
}

void RewardController::RefreshHunger(bool completed) {
    if (!completed) return;
    if (energySystem) energySystem->ResetEnergy();
}

// With the default reward, 1000 cash becomes 1200; without a wallet nothing is paid.
void RewardController::AssignCash() {
    if (saveManager) saveManager->AddCash(cashReward);
}

void RewardController::AssignGold() {
    if (saveManager) saveManager->AddGold(goldReward);
}
