#pragma once
// The wallet and progress store of the gameplay scene: cash, gold, the unlocked shop level and the
// level target count, all kept in the preferences store. Every cash change shows a short pop-up; every
// new total reaches the head-up display through the three updaters. Also performs the first-run set-up
// of every persistent value. Called by the hub at start-up and by every part that earns or spends;
// main thread only.
#include <string>

#include "core/GameTables.h"
#include "core/PrefKeys.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

class SaveManager : public Behaviour {
public:
    const std::string FIRST_TIME{PrefKey::kFirstTime};
    const std::string LEVEL_KEY{PrefKey::kLevel};
    const std::string CASH_KEY{PrefKey::kCash};
    const std::string GOLD_KEY{PrefKey::kGold};
    const std::string ENERGY_KEY{PrefKey::kEnergy};  // reserved; energy is not persisted
    const std::string TARGET_KEY{PrefKey::kTarget};

    using CashUpdateHandler = CallbackList<void(int)>;
    using GoldUpdateHandler = CallbackList<void(int)>;
    using LevelUpdateHandler = CallbackList<void(int)>;
    CashUpdateHandler cashUpdater;
    GoldUpdateHandler goldUpdater;
    LevelUpdateHandler levelUpdater;

    int startingCash = kStartingValues.cash;
    int startingGold = kStartingValues.gold;
    int startingNormalFuel = 0;
    int startingHighOctaneFuel = 0;
    int startingDieselFuel = 0;

    Ref<Text> cashText;
    Ref<GameObject> cashTextObject;

    // First-run values of every persistent key; does nothing once "FIRST_TIME" is set. Not flushed here.
    void Initialize();
    // "C_LEVEL" (0 when missing), also sent to the level updater.
    int GetCurrentLevel();
    void AddCash(int amount);
    // Fuel sale and fuel payments: single-precision amounts, as the pump and fuel panel compute them.
    void AddFuelCash(float amount);
    void MinusCash(float amount);
    void AddGold(int amount);
    // One more unlocked shop level (up to the hub's maxLevels), target count back to 0, then the hub
    // re-applies the level and the level-unlocked screen is shown.
    void UnlockNextLevel();
    int GetCurrentTarget();
    void SetCurrentTarget(int count);
    bool HasEnoughCash(int amount);
    bool HasEnoughGold(int amount);

private:
    void ShowCashPopup(const std::string& text, bool gain);
    void StoreCash(long long total);
};
