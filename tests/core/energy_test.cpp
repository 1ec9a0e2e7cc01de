// Energy, its panel, and the reward choices of the store.
#include "core/EnegySystem.h"
#include "core/LevelManager.h"
#include "core/RewardController.h"
#include "platform/Time.h"
#include "tests/core/CoreFixture.h"

namespace {

// Plays the gameplay scene through its own buttons and a few direct calls, then reads the outcome
// from label texts, saved values and the two event counters. Each test sets its saved values
// before `Start()`, because the scene has to find them when it comes up, and reaches the
// singletons and attaches the counters only after it. Energy, cash and gold are checked as saved
// values or as shown on screen, so a change that updates one side and forgets the other can show
// up here.
class EnergyTest : public CoreTest {
protected:
    EnegySystem& Energy() { return *EnegySystem::instance; }
    RewardController& Rewards() { return *RewardController::Instance; }
    void CountEvents() {
        Energy().onEnergyDepleted.AddListener([this] { ++depleted; });
        Energy().onEnergyReset.AddListener([this] { ++resets; });
    }
    // What the advert side does once a rewarded advert closes.
    void RewardedAdvertClosed() {
        // The choice is read and left in place, so a second closing advert pays the same reward
        // again. With nothing stored the 0 matches neither reward and nothing is paid.
        const int state = Prefs::GetInt("RewardState", 0);
        if (state == RewardController::kGold)
            Rewards().AssignGold();
        else if (state == RewardController::kCash)
            Rewards().AssignCash();
    }
    int depleted = 0;
    int resets = 0;
};

TEST_F(EnergyTest, EveryCountedTradeUsesEnergyAndRunningOutIsRaisedEachTime) {
    Start();
    EXPECT_EQ(TextOf("EnergyText"), "30/30");
    CountEvents();
    // Each trade takes 2, so fourteen take 28 of the 30 and stop one trade short of empty.
    for (int trade = 1; trade <= 14; ++trade)
        hub->levelManager->TradeHappened();
    EXPECT_EQ(TextOf("EnergyText"), "2/30");
    EXPECT_EQ(depleted, 0);
    hub->levelManager->TradeHappened();
    EXPECT_EQ(TextOf("EnergyText"), "0/30");
    EXPECT_EQ(depleted, 1);
    EXPECT_TRUE(Shown("EnergyPanel")) << "running out brings up the energy panel";
    // Energy is not held at zero: a trade at 0 goes on to -2 and raises the event again.
    hub->levelManager->TradeHappened();
    EXPECT_EQ(TextOf("EnergyText"), "-2/30");
    EXPECT_EQ(depleted, 2);
}

TEST_F(EnergyTest, RefillCostsThePriceAndNeedsAllOfIt) {
    // One short of the 200 that a refill costs, so the first press must change neither cash nor
    // energy.
    Returning({{"C_CASH", 199}, {"TutorialFinish", 1}});
    Start();
    CountEvents();
    for (int i = 0; i < 3; ++i)
        Energy().DepleteEnergy();
    Click("EnergyButton");
    Click("BuyEnergyButton");
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 199);
    EXPECT_EQ(TextOf("EnergyText"), "24/30");
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(Shown("EnergyPanel"));

    // Written straight to the saved values with the panel still open: the purchase has to look up
    // the balance at the press.
    Prefs::SetInt("C_CASH", 200);
    Click("BuyEnergyButton");
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 0);
    EXPECT_EQ(TextOf("CashText"), "$0");
    EXPECT_EQ(TextOf("CashPopupText"), "-200");
    EXPECT_EQ(TextOf("EnergyText"), "30/30");
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(Shown("EnergyPanel")) << "a refill closes the panel";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// Energy is never spent unseen: each change pops up just under the energy box and fades by itself.
TEST_F(EnergyTest, EveryChangeShowsBesideTheEnergyBoxAndFades) {
    Returning({{"C_CASH", 1000}, {"TutorialFinish", 1}});
    Start();
    EXPECT_FALSE(Shown("EnergyPopup"));
    const UIRectArea box = Object("EnergyBadge").GetComponent<UIRect>()->CanvasRect();
    const UIRectArea popup = Object("EnergyPopup").GetComponent<UIRect>()->CanvasRect();
    // The canvas's y grows upwards, so the popup's top edge must lie at most 10 units below the
    // box's bottom edge, and its sides within the box's sides.
    EXPECT_TRUE(popup.min.x >= box.min.x && popup.max.x <= box.max.x && popup.max.y <= box.min.y &&
                popup.max.y >= box.min.y - 10.0f)
        << "just under the energy box";

    hub->levelManager->TradeHappened();
    EXPECT_TRUE(Shown("EnergyPopup"));
    EXPECT_EQ(TextOf("EnergyPopupText"), "-2");
    rt.RunGameSeconds(2.0, 0.02f);
    EXPECT_FALSE(Shown("EnergyPopup")) << "it goes by itself";

    Energy().DepleteEnergy();
    Click("EnergyButton");
    Click("BuyEnergyButton");
    EXPECT_TRUE(Shown("EnergyPopup"));
    EXPECT_EQ(TextOf("EnergyPopupText"), "+4") << "the refill from 26 to 30";
    // Lets the "+4" fade first, or the last check would see the old popup.
    rt.RunGameSeconds(2.0, 0.02f);

    // A refill at full energy changes nothing, and shows nothing.
    Click("EnergyButton");
    Click("BuyEnergyButton");
    EXPECT_EQ(TextOf("EnergyText"), "30/30");
    EXPECT_FALSE(Shown("EnergyPopup"));
}

TEST_F(EnergyTest, RewardChoiceIsStoredThenPaidWhenTheAdvertCloses) {
    Returning({{"C_CASH", 100}, {"C_GOLD", 3}, {"TutorialFinish", 1}});
    Start();
    Rewards().AddGold(false);
    EXPECT_FALSE(Prefs::HasKey("RewardState"));
    EXPECT_FALSE(Debug::CapturedContains("Ads not Availabe"));

    Click("StoreButton");
    Click("RewardGoldButton");
    EXPECT_EQ(Prefs::GetInt("RewardState"), 1);
    EXPECT_TRUE(Debug::CapturedContains("Ads not Availabe")) << "the missing advert is only logged";
    // Gold pays 8 each time: 3 becomes 11, then 19.
    RewardedAdvertClosed();
    EXPECT_EQ(Prefs::GetInt("C_GOLD"), 11);
    EXPECT_EQ(TextOf("GoldText"), "11");
    RewardedAdvertClosed();
    EXPECT_EQ(Prefs::GetInt("C_GOLD"), 19) << "the choice is kept for the next rewarded advert";

    // The new choice replaces the stored gold one, so the next advert pays 200 cash and 100
    // becomes 300.
    Click("RewardCashButton");
    EXPECT_EQ(Prefs::GetInt("RewardState"), 2);
    RewardedAdvertClosed();
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 300);
    EXPECT_EQ(TextOf("CashPopupText"), "+200");

    CountEvents();
    Energy().DepleteEnergy();
    Rewards().RefreshHunger(false);
    EXPECT_EQ(TextOf("EnergyText"), "28/30");
    Rewards().RefreshHunger(true);
    EXPECT_EQ(TextOf("EnergyText"), "30/30");
    EXPECT_EQ(resets, 1);
}

}  // namespace
