#pragma once
// Where the scene's reward buttons lead. A choice stores which reward was picked under
// "RewardState" (1 gold, 2 cash) and asks the hub for a rewarded advert; when that advert closes, the
// advert side's reward dispatch reads "RewardState" and calls AssignGold or AssignCash. The choice is
// never cleared, so it always holds the last one. A free energy refill (RefreshHunger) needs no
// advert. Each button operation does nothing when `completed` is false.
#include "core/PrefKeys.h"
#include "platform/Behaviour.h"
#include "platform/Ref.h"

class EnegySystem;
class SaveManager;

class RewardController : public Behaviour {
public:
    static Ref<RewardController> Instance;  // the first created; later ones do not replace it

    Ref<EnegySystem> energySystem;
    Ref<SaveManager> saveManager;
    int cashReward = 200;
    int goldReward = 8;

    void AddCash(bool completed);
    void AddGold(bool completed);
    void RefreshHunger(bool completed);
    // Paid by the reward dispatch after a rewarded advert closes.
    void AssignCash();
    void AssignGold();

    static constexpr std::string_view kRewardStateKey = PrefKey::kRewardState;
    static constexpr int kGold = 1;
    static constexpr int kCash = 2;

    void Awake() override;
};
