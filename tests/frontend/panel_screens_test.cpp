// The stock and pump panels drawn in a real (offscreen) window, landscape 1280x720 and portrait
// 480x720: every text shown on the inventory screen, the market, the checkout, the fuel order and the
// pump panel is painted inside its own box (the nearest image it sits on), inside its own rect and on
// the screen. The pictures are kept in ROADSTOP_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestGameWindow.h"
#include "core/GameManager.h"
#include "frontend/GameWindow.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/ui/UiLayout.h"
#include "scenes/Scenes.h"

namespace {

// For an outer box from 100 to 200, an inner one from 99 to 201 still passes and one starting at
// 98 does not.
bool Inside(const UIRectArea& inner, const UIRectArea& outer) {
    // A pixel of slack for rounding.
    return inner.min.x >= outer.min.x - 1 && inner.min.y >= outer.min.y - 1 &&
           inner.max.x <= outer.max.x + 1 && inner.max.y <= outer.max.y + 1;
}
// Coordinates are cut to whole pixels for the message only, so an edge at 201.6 that fails against
// 200 is reported as 201.
std::string Describe(const std::string& name, const UIRectArea& r) {
    return name + " [" + std::to_string(static_cast<int>(r.min.x)) + "," +
           std::to_string(static_cast<int>(r.min.y)) + " - " + std::to_string(static_cast<int>(r.max.x)) +
           "," + std::to_string(static_cast<int>(r.max.y)) + "]";
}

// Each test runs once per window size, on a freshly opened game with the gameplay scene loaded.
class PanelScreensTest : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.width = GetParam().x;
        settings.height = GetParam().y;
        ASSERT_TRUE(game.Open("panels", settings, RegisterGameScenes));
        // A returning player: the first play's tutorial holds the market and inventory buttons back.
        Prefs::SetInt("TutorialFinish", 1);
        game.LoadGameplay();
        ASSERT_TRUE(game.Frames(2));
        // A window of another size would make the results and the picture names speak for a layout
        // that was not drawn, so the test does not go on.
        ASSERT_EQ(game.window.drawableSize(), GetParam());
    }
    void TearDown() override { game.Close(); }
    GameObject& Object(const char* name) {
        GameObject* o = game.runtime->activeScene().FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Presses the button directly, without a pointer position; the result is what Press reports.
    bool Click(const char* name) { return Object(name).GetComponent<Button>()->Press(); }
    UIRectArea Rect(const GameObject& o) {
        return ui_layout::ElementWindowRect(*o.GetComponent<UIRect>(), glm::vec2(game.window.drawableSize()));
    }

    // Every shown text under `panel` as painted in the last frame; returns how many were checked.
    int CheckTexts(const char* panel, const std::string& where) {
        GameObject& root = Object(panel);
        // A panel that did not open is reported here, and the walk then returns at once with a
        // count of 0, which also misses the step's minimum.
        EXPECT_TRUE(root.activeInHierarchy()) << panel;
        const UIRectArea screen{{0.0f, 0.0f}, glm::vec2(game.window.drawableSize())};
        int checked = 0;
        // Visits the shown objects depth first. An inactive object cuts off everything below it,
        // while one without text is still searched for children.
        std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            if (!o.activeInHierarchy()) return;
            const Text* t = o.GetComponent<Text>();
            // Empty texts are skipped, as they have no ink to measure. The rest are counted before
            // the painted check, so an unpainted text fails by itself without also lowering the
            // count.
            if (t && !t->PlainText().empty() && o.GetComponent<UIRect>()) {
                ++checked;
                UIRectArea ink;
                const std::string name = o.name + " \"" + t->PlainText() + "\"";
                // The box is what the painter recorded, so frames must have been drawn since the
                // panel opened; without one, ink holds nothing to compare.
                if (!game.window.painter().TextBox(*t, ink)) {
                    ADD_FAILURE() << name << " was not painted at " << where;
                } else {
                    EXPECT_TRUE(Inside(ink, screen))
                        << Describe(name, ink) << " runs off the screen at " << where;
                    const UIRectArea own = Rect(o);
                    EXPECT_TRUE(Inside(ink, own)) << Describe(name, ink) << " spills out of its rect "
                                                  << Describe("", own) << " at " << where;
                    // Climbs from the parent, so an Image on the text's own object is not taken
                    // for its box. The climb may pass the panel's root; a text with no image above
                    // it is held only to the screen and its own rect.
                    for (const Transform* p = o.transform().parent(); p; p = p->parent()) {
                        const GameObject& box = p->gameObject();
                        if (!box.GetComponent<Image>() || !box.GetComponent<UIRect>()) continue;
                        EXPECT_TRUE(Inside(ink, Rect(box)))
                            << Describe(name, ink) << " spills out of " << Describe(box.name, Rect(box))
                            << " at " << where;
                        // Only the nearest image counts; larger ones further up are not compared.
                        break;
                    }
                }
            }
            for (int i = 0; i < o.transform().childCount(); ++i)
                walk(o.transform().GetChild(i)->gameObject());
        };
        walk(root);
        return checked;
    }

    TestGameWindow game;
};

// One game is walked through all the panels in turn, and every text of each is checked in its own
// frames.
TEST_P(PanelScreensTest, EveryTextOfEveryPanelStaysInItsBoxAndOnTheScreen) {
    const glm::ivec2 size = GetParam();
    const std::string tag = std::to_string(size.x) + "x" + std::to_string(size.y);
    struct Step {
        const char* panel;
        std::function<void()> open;
        int least;  // texts the panel shows at least
    };
    // The order matters: each step starts from the screen the one before left open and closes it
    // where needed. The market's items are pressed before the checkout opens, and the fuel order
    // is reached by going back from the checkout to the market.
    const std::vector<Step> steps = {
        {"InventoryScreen", [&] { ASSERT_TRUE(Click("OpenInventoryButton")); }, 12},
        {"MarketScreen",
         [&] {
             ASSERT_TRUE(Click("InventoryCloseButton"));
             ASSERT_TRUE(Click("OpenMarketButton"));
             ASSERT_TRUE(Click("MarketItem0_1"));
             ASSERT_TRUE(Click("MarketItem0_2"));
         },
         15},
        {"CheckoutScreen", [&] { ASSERT_TRUE(Click("CheckOutButton")); }, 12},
        {"FuelPanel",
         [&] {
             ASSERT_TRUE(Click("CheckoutBackButton"));
             ASSERT_TRUE(Click("FuelOrderButton"));
             ASSERT_TRUE(Click("DieselPlusButton"));
         },
         20},
        {"MeterPanel",
         [&] {
             ASSERT_TRUE(Click("FuelCloseButton"));
             ASSERT_TRUE(Click("MarketCloseButton"));
             // The pump panel is opened through the game manager rather than by a button.
             GameManager::instance->OpenMeter();
         },
         12},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.panel);
        // An ASSERT failing inside a step's lambda leaves only that lambda; the checks below still
        // run on whatever is shown.
        s.open();
        ASSERT_TRUE(game.Frames(2, std::string("panel-") + s.panel + "-" + tag + ".png"));
        EXPECT_GE(CheckTexts(s.panel, tag), s.least);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PanelScreensTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(480, 720)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the size is joined with an x: 480x720.
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
