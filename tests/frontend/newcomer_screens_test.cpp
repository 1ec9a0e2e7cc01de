// What a new player meets in the first minutes, drawn in a real (offscreen) window: the market keeps
// the cash box in sight and fits an 800x600 window, the checkout hides the lists under it, the fuel
// order shows its cost before the buy (and a wallet on credit shows red), the energy panel shows the
// energy, and a carried crate keeps to a corner of the view. The pictures are kept in
// ROADSTOP_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "TestGameWindow.h"
#include "app/Startup.h"
#include "core/SaveManager.h"
#include "core/UIBinding.h"
#include "frontend/GameWindow.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/camera/CameraBrain.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiLayout.h"
#include "player/PickupSystem.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;

class NewcomerScreensTest : public ::testing::Test {
protected:
    void Open(int width, int height) {
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        ASSERT_TRUE(game.Open("newcomer", settings, RegisterGameScenes));
        // Just past the tutorial, which holds the market's and the energy panel's buttons back.
        Prefs::SetInt("TutorialFinish", 1);
        runtime->LoadSceneNow("Gameplay");
        Frames(2);
    }
    void TearDown() override { game.Close(); }
    void Frames(int n, const char* shot = nullptr) { ASSERT_TRUE(game.Frames(n, shot ? shot : "")); }
    GameObject& Object(const char* name) {
        GameObject* o = runtime->activeScene().FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    bool Click(const char* name) { return Object(name).GetComponent<Button>()->Press(); }
    UIRectArea Rect(const char* name) {
        return ui_layout::ElementWindowRect(*Object(name).GetComponent<UIRect>(),
                                            glm::vec2(window.drawableSize()));
    }
    static bool Overlap(const UIRectArea& a, const UIRectArea& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }

    TestGameWindow game;
    fs::path& folder = game.folder;
    GameWindow& window = game.window;
    std::unique_ptr<Runtime>& runtime = game.runtime;
};

TEST_F(NewcomerScreensTest, TheMarketFitsAn800x600WindowAndLeavesTheCashBoxInSight) {
    Open(800, 600);
    ASSERT_TRUE(Click("OpenMarketButton"));
    ASSERT_TRUE(Click("MarketItem0_1"));
    Frames(2, "market-800x600.png");
    const UIRectArea screen{{0, 0}, {800, 600}};
    const UIRectArea body = Rect("MarketScreenBody");
    EXPECT_GE(body.min.x, screen.min.x);
    EXPECT_LE(body.max.x, screen.max.x);
    EXPECT_GE(body.min.y, screen.min.y);
    EXPECT_LE(body.max.y, screen.max.y);
    // Neither the dimmer nor the lists lie over the cash box.
    EXPECT_FALSE(Overlap(Rect("MarketScreen"), Rect("CashBadge")));
    EXPECT_TRUE(Object("CashText").activeInHierarchy());
    // The last card of a full row is inside the lists too.
    EXPECT_LE(Rect("MarketItem0_4").max.x, body.max.x);

    ASSERT_TRUE(Click("CheckOutButton"));
    Frames(2, "checkout-800x600.png");
    EXPECT_FALSE(Overlap(Rect("CheckoutScreen"), Rect("CashBadge")));
    EXPECT_FLOAT_EQ(Object("CheckoutScreenBody").GetComponent<Image>()->color.a, 1.0f) << "opaque";
}

TEST_F(NewcomerScreensTest, TheFuelOrderShowsItsCostAndCreditShowsRed) {
    Open(1280, 720);
    ASSERT_TRUE(Click("OpenMarketButton"));
    ASSERT_TRUE(Click("FuelOrderButton"));
    for (int k = 0; k < 7; ++k)
        ASSERT_TRUE(Click("NormalPlusButton"));
    for (int k = 0; k < 10; ++k)
        ASSERT_TRUE(Click("DieselPlusButton"));
    ASSERT_TRUE(Click("DieselMinusButton"));
    ASSERT_TRUE(Click("DieselPlusButton"));
    EXPECT_EQ(Object("NormalCostText").GetComponent<Text>()->text, "$8") << "7 L at 1.2, truncated";
    EXPECT_EQ(Object("DieselCostText").GetComponent<Text>()->text, "$16");
    EXPECT_EQ(Object("NormalPriceText").GetComponent<Text>()->text, "$1.20");
    Frames(2, "fuel-order-1280x720.png");

    // On credit: 5 in the wallet, 16 to pay; the fuel comes and the wallet shows -$11 in red.
    SaveManager& wallet = *Object("SaveManager").GetComponent<SaveManager>();
    wallet.MinusCash(995.0f);  // a fresh install starts with 1000
    ASSERT_TRUE(Click("DieselBuyButton"));
    const Text& cash = *Object("CashText").GetComponent<Text>();
    EXPECT_EQ(cash.text, "-$11");
    EXPECT_EQ(cash.color, UIBinding::kOwingColour);
    ASSERT_TRUE(Click("FuelCloseButton"));
    ASSERT_TRUE(Click("MarketCloseButton"));
    Frames(30, "credit-1280x720.png");
    wallet.AddCash(11);
    EXPECT_EQ(cash.text, "$0");
    EXPECT_NE(cash.color, UIBinding::kOwingColour);
}

TEST_F(NewcomerScreensTest, TheEnergyPanelShowsTheEnergyBesideItsRefill) {
    Open(1280, 720);
    ASSERT_TRUE(Click("EnergyButton"));
    Frames(2, "energy-1280x720.png");
    EXPECT_EQ(Object("EnergyNowText").GetComponent<Text>()->text, "30/30");
    EXPECT_FALSE(Overlap(Rect("EnergyNowBadge"), Rect("BuyEnergyButton")));
}

TEST_F(NewcomerScreensTest, ACarriedCrateKeepsToACornerOfTheView) {
    Open(1280, 720);
    PickupSystem& crate = *Object("Crate").GetComponent<PickupSystem>();
    crate.PickUp();
    Frames(3, "crate-1280x720.png");
    const Transform& t = crate.transform();
    EXPECT_EQ(t.localPosition, glm::vec3(0.0f));
    EXPECT_EQ(t.localScale, glm::vec3(1.0f));
    // The crate's corners on the screen: a box well under a tenth of the view, right of and below
    // the centre, where the aim is.
    const CameraPose view = Camera::main()->pose();
    glm::vec2 lo(1e9f), hi(-1e9f);
    const float half = Object("Crate").GetComponent<BoxCollider>()->size.value().x * 0.5f;
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner((c & 1) ? half : -half, (c & 2) ? half : -half, (c & 4) ? half : -half);
        const glm::vec3 v = Camera::WorldToViewport(view, 1280.0f / 720.0f, t.TransformPoint(corner));
        ASSERT_GT(v.z, 0.0f);
        lo = glm::min(lo, glm::vec2(v));
        hi = glm::max(hi, glm::vec2(v));
    }
    lo = glm::clamp(lo, 0.0f, 1.0f);
    hi = glm::clamp(hi, 0.0f, 1.0f);
    const glm::vec2 size = hi - lo;
    EXPECT_LT(size.x * size.y, 0.04f) << "share of the view";
    EXPECT_GT(lo.x, 0.5f);
    EXPECT_LT(hi.y, 0.5f);

    // Put down again, it is its own size: the hand does not shrink what it has held.
    crate.Drop();
    Frames(2);
    EXPECT_NEAR(t.lossyScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(t.lossyScale().y, 1.0f, 1e-5f);
}

}  // namespace
