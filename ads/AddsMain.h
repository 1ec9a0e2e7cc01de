#pragma once
// The reward dispatcher, on the one advert object that survives scene loads (beside the advert
// manager). A later copy (the scene that makes it loaded again, or a --scene run's first scene after
// one) destroys its object at creation, before it starts. `IdState` shows the last advert request line
// (the window shows it in testing mode only).
//
// RewardSystem runs when a rewarded advert closes, earned or not: "RewardState" 1 pays the gold reward,
// 2 the cash reward, through the live reward controller of the gameplay scene; with none alive (the
// main menu) the reward goes straight to the stored wallet ("C_GOLD" + 8, "C_CASH" + 200), flushed.
// "RewardState" is never cleared, so every later close pays the same again.
#include "platform/Behaviour.h"
#include "platform/Ref.h"

class Text;

class AddsMain : public Behaviour {
public:
    static Ref<AddsMain> Instance;

    Ref<Text> IdState;

    static constexpr int kStoredGoldReward = 8;
    static constexpr int kStoredCashReward = 200;

    // Bound to scene buttons; errors are not caught here.
    void AnyAdInterstitial();
    void AnyAdReward();
    void RewardSystem();
    // The status line (AdMobManager's request lines).
    void SetStatus(const std::string& line);

    void Awake() override;
};
