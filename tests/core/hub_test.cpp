// The gameplay hub, the wallet and the head-up display, on the real gameplay scene.
#include <gtest/gtest.h>

#include <climits>

#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "core/UIBinding.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "scenes/Scenes.h"

namespace {

// Plays the gameplay scene through its hub and wallet and checks that saved values, shown texts
// and the experience bar agree. A test that needs a stored game writes it to Prefs before Start,
// since loading the scene reads it. Start then loads the scene, takes the hub and its wallet, and
// runs one frame. The experience count changes at once while the bar follows over game time, so
// tests of the bar run the clock before they look.
class HubTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameScenes(rt); }
    void Start() {
        rt.LoadSceneNow("Gameplay");
        // A plain pointer into the loaded scene: it holds only while that scene is active, so
        // nothing may use hub or wallet after Quit has led to the main menu.
        hub = GameManager::instance.get();
        ASSERT_NE(hub, nullptr);
        wallet = hub->saveManager.get();
        rt.Step(0.02f);
    }
    Text& TextOf(const char* name) { return *rt.activeScene().FindAny(name)->GetComponent<Text>(); }
    bool Shown(const char* name) { return rt.activeScene().FindAny(name)->activeInHierarchy(); }
    // The drawn share of the bar, from 0 to 1. It lags behind currentXp, because it moves at a
    // limited speed.
    float Fill() { return hub->xpfillimage->fillAmount(); }
    // Counts game time, not frames: at normal speed 4 seconds are 200 frames of 0.02 s. Under a
    // slowed time scale the same call would need far more frames, so the pause test counts frames
    // instead.
    void RunSeconds(double s) { rt.RunGameSeconds(s, 0.02f); }

    Runtime rt;
    GameManager* hub = nullptr;
    SaveManager* wallet = nullptr;
};

TEST_F(HubTest, FreshInstallSetsFirstRunValuesAndShowsThem) {
    Start();
    EXPECT_EQ(TextOf("CashText").text, "$1,000");
    EXPECT_EQ(TextOf("GoldText").text, "10");
    EXPECT_EQ(TextOf("ShopLevelText").text, "1");
    EXPECT_EQ(TextOf("XpLevelText").text, "0");
    EXPECT_EQ(TextOf("MaxXpText").text, "500");
    EXPECT_EQ(TextOf("CashPopupText").text, "+0");
    EXPECT_EQ(hub->level, 1);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    // The fallback -1 tells a key that was never written from one stored as 0, such as C_TARGET.
    for (auto [key, value] : std::vector<std::pair<const char*, int>>{{"FIRST_TIME", 1},
                                                                      {"C_LEVEL", 1},
                                                                      {"C_CASH", 1000},
                                                                      {"C_GOLD", 10},
                                                                      {"C_TARGET", 0},
                                                                      {"music", 1},
                                                                      {"sfx", 1}})
        EXPECT_EQ(Prefs::GetInt(key, -1), value) << key;
}

TEST_F(HubTest, SecondStartKeepsStoredProgress) {
    // FIRST_TIME at 1 marks a game that has run before, so the first-run values must leave these
    // alone. Cash below zero is a valid stored state and has its own text form.
    for (auto [k, v] : std::vector<std::pair<const char*, int>>{{"FIRST_TIME", 1},
                                                                {"C_LEVEL", 3},
                                                                {"C_CASH", -150},
                                                                {"C_GOLD", 4},
                                                                {"currentxp", 250},
                                                                {"levelxp", 7}})
        Prefs::SetInt(k, v);
    Start();
    EXPECT_EQ(TextOf("CashText").text, "-$150");
    EXPECT_EQ(TextOf("ShopLevelText").text, "3");
    EXPECT_EQ(TextOf("XpLevelText").text, "7");
    EXPECT_EQ(hub->currentXp, 250);
    EXPECT_EQ(hub->level, 3);
    EXPECT_EQ(Prefs::GetInt("music", -1), -1) << "first-run values are not written again";
}

TEST_F(HubTest, OverflowArmsLevelUpWhichCarriesTheReserve) {
    Start();
    // 480 + 50 makes 530 on a bar of 500: the count stops at 500, the 30 over go to the reserve,
    // and check1 arms the level-up.
    hub->currentXp = 480;
    hub->AddXp(50);
    EXPECT_EQ(TextOf("XpPopupText").text, "+50");
    EXPECT_EQ(hub->currentXp, 500);
    EXPECT_EQ(hub->reserved_Xp, 30);
    EXPECT_EQ(Prefs::GetInt("reservedxp"), 30);
    EXPECT_TRUE(hub->check1);

    // From empty to full takes 1 / 0.3, about 3.3 s. Four seconds cover that, the level-up it sets
    // off, and the bar's move to the carried 30 of 500, which is 0.06.
    RunSeconds(4.0);  // the bar fills at 0.3 a second
    EXPECT_EQ(hub->currentXp, 30);
    EXPECT_EQ(TextOf("XpPopupText").text, "+30");
    EXPECT_EQ(hub->levelNum, 1);
    EXPECT_EQ(TextOf("XpLevelText").text, "1");
    EXPECT_EQ(Prefs::GetInt("levelxp"), 1);
    EXPECT_EQ(Prefs::GetInt("C_LEVEL"), 2);
    EXPECT_EQ(TextOf("ShopLevelText").text, "2");
    EXPECT_FALSE(hub->check1);
    EXPECT_TRUE(Shown("LevelUnlockedScreen"));
    EXPECT_TRUE(Debug::CapturedContains("Ads not Availabe"));
    EXPECT_NEAR(Fill(), 30.0f / 500.0f, 1e-6f);
}

TEST_F(HubTest, LandingExactlyOnTheBarDoesNotArm) {
    Start();
    // 450 + 50 fills the bar with nothing over. A full bar alone does not level up; only points
    // beyond 500 arm it.
    hub->currentXp = 450;
    hub->AddXp(50);
    RunSeconds(4.0);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_FALSE(hub->check1);
    EXPECT_EQ(hub->levelNum, 0);
    // Now 505 against 500 leaves 5 in reserve, which arms the level-up.
    hub->AddXp(5);
    EXPECT_EQ(hub->reserved_Xp, 5);
    EXPECT_TRUE(hub->check1);
    rt.Step(0.02f);
    EXPECT_EQ(hub->levelNum, 1) << "the bar is already full, so the level-up follows at once";
}

TEST_F(HubTest, LossCanGoNegativeAndShowsAnEmptyBar) {
    Start();
    // 10 - 20 is kept and saved as -10, so the debt must be earned back; only the drawn bar stops
    // at 0.
    hub->currentXp = 10;
    hub->XpLoss(20);
    EXPECT_EQ(hub->currentXp, -10);
    EXPECT_EQ(Prefs::GetInt("currentxp"), -10);
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

TEST_F(HubTest, BarMovesAtMostPointThreeASecondAndCreepsWhenPaused) {
    Start();
    // The goal is 250 / 500 = 0.5. After one second the bar is still on its way, so 0.3 measures
    // its speed and not its goal.
    hub->AddXp(250);
    RunSeconds(1.0);
    EXPECT_NEAR(Fill(), 0.3f, 0.01f);
    hub->Pause(true);
    // At the pause scale of 0.0001, 12 real seconds are 0.0012 game seconds, and the bar gains
    // only about 0.0004.
    rt.RunFrames(600, 0.02f);  // 12 real seconds
    EXPECT_NEAR(Fill(), 0.3f, 0.01f);
}

TEST_F(HubTest, LevelUpAtTheTopShopLevelStillCountsAndShowsTheScreen) {
    // Level 5 is the top: C_LEVEL stays there, while the trade count of 9 still goes back to 0 and
    // levelNum still rises.
    Prefs::SetInt("FIRST_TIME", 1);
    Prefs::SetInt("C_LEVEL", 5);
    Prefs::SetInt("C_TARGET", 9);
    Start();
    // 501 is the smallest gain from zero that goes past the bar and arms the level-up.
    hub->AddXp(501);
    RunSeconds(4.0);
    EXPECT_EQ(Prefs::GetInt("C_LEVEL"), 5);
    EXPECT_EQ(Prefs::GetInt("C_TARGET"), 0);
    EXPECT_EQ(hub->levelNum, 1);
    EXPECT_TRUE(Shown("LevelUnlockedScreen"));
}

TEST_F(HubTest, WalletCashChangesShowPopupsAndReachTheDisplay) {
    Start();
    struct Case {
        const char* what;
        int start;
        std::function<void(SaveManager&)> act;
        const char* popup;
        bool green;
        int total;
    };
    // Fuel amounts have fractions but the stored total is whole, with the fraction cut towards
    // zero: 100 + 12.9 gives 112, and 5 - 7.9 = -2.9 gives -2. The popup still shows the exact
    // amount. Sums beyond the int range stop at its ends. Between 2^24 and 2^25 a float holds only
    // even whole numbers, so 30000001 would not survive a sum done in float.
    const Case cases[] = {
        {"loss", 1000, [](SaveManager& w) { w.AddCash(-150); }, "-150", false, 850},
        {"zero", 1000, [](SaveManager& w) { w.AddCash(0); }, "+0", true, 1000},
        {"fuel sale", 100, [](SaveManager& w) { w.AddFuelCash(12.9f); }, "+12.9", true, 112},
        {"fuel payment", 5, [](SaveManager& w) { w.MinusCash(7.9f); }, "-7.9", false, -2},
        {"no wrap up", INT_MAX - 5, [](SaveManager& w) { w.AddCash(100); }, "+100", true, INT_MAX},
        {"no wrap down", INT_MIN + 5, [](SaveManager& w) { w.AddCash(-100); }, "-100", false, INT_MIN},
        // Float alone would lose the odd unit above 2^24.
        {"large fuel sale", 30000001, [](SaveManager& w) { w.AddFuelCash(0.5f); }, "+0.5", true, 30000001},
        {"large fuel payment", 30000003, [](SaveManager& w) { w.MinusCash(1.0f); }, "-1", false, 30000002},
        {"fuel sale at the top", INT_MAX - 1, [](SaveManager& w) { w.AddFuelCash(1000.0f); }, "+1000", true,
         INT_MAX},
    };
    for (const Case& c : cases) {
        // Written past the wallet on purpose: each change must start from the saved value, not
        // from a copy the wallet keeps.
        Prefs::SetInt("C_CASH", c.start);
        // Hidden before each row, so that a popup left up by the row before cannot pass the check
        // below.
        wallet->cashTextObject->SetActive(false);
        c.act(*wallet);
        EXPECT_EQ(Prefs::GetInt("C_CASH"), c.total) << c.what;
        EXPECT_EQ(TextOf("CashPopupText").text, c.popup) << c.what;
        EXPECT_EQ(TextOf("CashPopupText").color, c.green ? Color::Green() : Color::Red()) << c.what;
        EXPECT_TRUE(Shown("CashPopup")) << c.what;
        EXPECT_EQ(TextOf("CashText").text, Format::Currency0(c.total)) << c.what;
    }
    // The price itself counts as enough: 100 covers 100 but not 101.
    Prefs::SetInt("C_CASH", 100);
    EXPECT_TRUE(wallet->HasEnoughCash(100));
    EXPECT_FALSE(wallet->HasEnoughCash(101));
}

TEST_F(HubTest, CashPopupHidesItselfAfterItsAnimation) {
    Start();
    wallet->AddCash(5);
    EXPECT_TRUE(Shown("CashPopup"));
    // No call hides the popup here; the passing of game time alone must do it.
    RunSeconds(2.0);
    EXPECT_FALSE(Shown("CashPopup"));
}

TEST_F(HubTest, GoldClampsAndHiddenDisplayStopsListening) {
    Start();
    // Three more would wrap to a negative number; the total stays at INT_MAX instead.
    Prefs::SetInt("C_GOLD", INT_MAX);
    wallet->AddGold(3);
    EXPECT_EQ(Prefs::GetInt("C_GOLD"), INT_MAX);
    EXPECT_TRUE(wallet->HasEnoughGold(INT_MAX));

    // Only the display is switched off, and the wallet still takes the loss. A binding that still
    // listened would show $0.
    hub->uiBinding->gameObject().SetActive(false);
    wallet->AddCash(-1000);
    EXPECT_EQ(TextOf("CashText").text, "$1,000") << "the hidden binding no longer follows the wallet";
}

TEST_F(HubTest, PanelsSlowTimeAndSwitchTheDisplayGroups) {
    Start();
    // The panels slow time almost to a stop but never set it to zero; the store and the settings
    // use a scale ten times smaller than the pause.
    hub->Pause(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    EXPECT_TRUE(Shown("PausedScreen"));
    EXPECT_FALSE(Shown("Controls"));
    EXPECT_FALSE(Shown("GameplayGroup"));
    hub->Pause(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("PausedScreen"));
    EXPECT_TRUE(Shown("Controls") && Shown("GameplayGroup"));

    hub->OpenStoreState(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00001f);
    EXPECT_TRUE(Shown("StorePanel"));
    EXPECT_FALSE(Shown("ControlButtons"));
    // The 0.5 serves as a marker: if the second opening did its work again, it would overwrite it
    // with 0.00001.
    Time::SetTimeScale(0.5f);
    hub->OpenStoreState(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "opening the shown store again does nothing";
    hub->OpenStoreState(false);
    EXPECT_TRUE(Shown("ControlButtons"));

    hub->OpenHungerPanel(true);
    EXPECT_TRUE(Shown("EnergyPanel"));
    EXPECT_FALSE(Shown("ControlButtons") || Shown("StoreButton") || Shown("SettingsButton"));
    hub->OpenHungerPanel(false);
    EXPECT_TRUE(Shown("StoreButton"));

    hub->OpenSettings(true);
    EXPECT_TRUE(Shown("SettingsPanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00001f);
    // Called with the settings open and time slowed. The time scale is restored within the call,
    // but the menu scene is there only after the next frame, and by then the hub's instance is
    // empty.
    hub->Quit();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    rt.Step(0.02f);
    EXPECT_EQ(rt.activeScene().name(), "MainMenu");
    EXPECT_FALSE(GameManager::instance);
}

}  // namespace
