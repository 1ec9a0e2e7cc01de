// Escape on the gameplay scene: one press backs out of the panel in front through that panel's own
// close button, and with nothing open pauses, only while the pause button is on screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/EscapeCloser.h"
#include "core/UIBinding.h"
#include "platform/Time.h"
#include "stock/MarketPlace.h"
#include "tests/core/CoreFixture.h"

namespace {

class EscapeTest : public CoreTest {
protected:
    // The screen buttons that open the panels are held back during the tutorial: it is done here.
    void SetUp() override {
        CoreTest::SetUp();
        Prefs::SetInt("TutorialFinish", 1);
    }
    void Escape() {
        rt.input.Tap(KeyCode::Escape);
        rt.Step(0.02f);
        rt.Step(0.02f);  // the key's release, so that the next press is a new one
    }
    void OpenCheckout() {
        ASSERT_TRUE(Click("OpenMarketButton"));
        ASSERT_TRUE(Click("MarketItem0_1"));
        ASSERT_TRUE(Click("CheckOutButton"));
        ASSERT_TRUE(Shown("CheckoutScreen"));
    }
};

struct PanelCase {
    const char* panel;
    std::function<void()> open;
};

TEST_F(EscapeTest, ClosesEachPanelThroughItsOwnCloseButton) {
    Start();
    const std::vector<PanelCase> cases = {
        {"PausedScreen", [this] { Click("PauseButton"); }},
        {"StorePanel", [this] { Click("StoreButton"); }},
        {"SettingsPanel", [this] { Click("SettingsButton"); }},
        {"EnergyPanel", [this] { Click("EnergyButton"); }},
        {"MeterPanel", [this] { hub->OpenMeter(); }},
        {"LevelUnlockedScreen", [this] { Object("LevelUnlockedScreen").SetActive(true); }},
        {"MarketScreen", [this] { Click("OpenMarketButton"); }},
        {"InventoryScreen", [this] { Click("OpenInventoryButton"); }},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.panel);
        c.open();
        rt.Step(0.02f);
        ASSERT_TRUE(Shown(c.panel));
        Escape();
        EXPECT_FALSE(Shown(c.panel));
        // Closed the way its button closes it: time runs again and the screen buttons are back.
        EXPECT_FLOAT_EQ(rt.timeScale, 1.0f);
        EXPECT_TRUE(Shown("StoreButton"));
        EXPECT_TRUE(Shown("ControlButtons"));
        EXPECT_FALSE(Shown("PausedScreen"));
    }
}

TEST_F(EscapeTest, MidCheckoutGoesBackToTheProductListsAndOnlyThenClosesTheMarket) {
    Start();
    OpenCheckout();
    Escape();
    // BackFromCheckOut: the lists again, rebuilt unselected, with an empty cart and the close button.
    EXPECT_FALSE(Shown("CheckoutScreen"));
    EXPECT_TRUE(Shown("MarketScreen"));
    EXPECT_TRUE(Shown("MarketCloseButton"));
    EXPECT_TRUE(hub->market->cart.empty());
    EXPECT_FALSE(Shown("CheckOutButton"));
    Escape();
    EXPECT_FALSE(Shown("MarketScreen"));
    EXPECT_TRUE(Shown("OpenMarketButton"));
}

TEST_F(EscapeTest, TheFuelPanelClosesBeforeTheMarketUnderIt) {
    Start();
    ASSERT_TRUE(Click("OpenMarketButton"));
    ASSERT_TRUE(Click("FuelOrderButton"));
    Escape();
    EXPECT_FALSE(Shown("FuelPanel"));
    EXPECT_TRUE(Shown("MarketScreen"));
}

TEST_F(EscapeTest, WithNothingOpenItPausesOnlyWhereThePauseButtonCouldBePressed) {
    Start();
    Escape();
    EXPECT_TRUE(Shown("PausedScreen"));
    Escape();
    EXPECT_FALSE(Shown("PausedScreen"));
    EXPECT_FLOAT_EQ(rt.timeScale, 1.0f);

    // A trade or a camera show hides the display: Escape does not pause behind it.
    UIBinding& binding = *hub->uiBinding;
    binding.HideUI(false);
    Escape();
    EXPECT_FALSE(Shown("PausedScreen"));
    EXPECT_FLOAT_EQ(rt.timeScale, 1.0f);
    binding.HideUI(true);
    Escape();
    EXPECT_TRUE(Shown("PausedScreen"));
}

TEST_F(EscapeTest, APanelWhoseCloseCannotBePressedKeepsEscapeFromWhatLiesUnder) {
    Start();
    OpenCheckout();
    Object("CheckoutBackButton").GetComponent<Button>()->interactable = false;
    Escape();
    EXPECT_TRUE(Shown("CheckoutScreen"));
    EXPECT_TRUE(Shown("MarketScreen"));
    EXPECT_FALSE(Shown("PausedScreen"));
}

}  // namespace
