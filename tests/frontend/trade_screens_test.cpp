// The trade window and the unlock show drawn in a real (offscreen) window: both panels fit a 720p and
// a phone-sized window with their buttons apart, and both shots of the unlock show frame the new
// counter with its confetti. The pictures are kept in ROADSTOP_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestGameWindow.h"
#include "app/Startup.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "frontend/GameWindow.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/camera/CameraBrain.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiLayout.h"
#include "scenes/Scenes.h"
#include "shop/Customer.h"
#include "shop/TradeManager.h"
#include "stock/InventorySystem.h"

namespace {

namespace fs = std::filesystem;

class TradeScreensTest : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void Open(glm::ivec2 size) {
        WindowSettings settings;
        settings.width = size.x;
        settings.height = size.y;
        ASSERT_TRUE(game.Open("trade", settings, RegisterGameScenes, false));
        window.Attach(*runtime);
        runtime->LoadSceneNow("Gameplay");
        Frames(2);
        hub = GameManager::instance.get();
    }
    void TearDown() override { game.Close(); }
    void Frames(int n, const std::string& shot = {}) { ASSERT_TRUE(game.Frames(n, shot)); }
    GameObject& Object(const char* name) {
        GameObject* o = runtime->activeScene().FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    UIRectArea Rect(const std::string& name) {
        return ui_layout::ElementWindowRect(*Object(name.c_str()).GetComponent<UIRect>(),
                                            glm::vec2(window.drawableSize()));
    }
    static bool Overlap(const UIRectArea& a, const UIRectArea& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
    static bool Inside(const UIRectArea& inner, const UIRectArea& outer) {
        return inner.min.x >= outer.min.x - 0.5f && inner.max.x <= outer.max.x + 0.5f &&
               inner.min.y >= outer.min.y - 0.5f && inner.max.y <= outer.max.y + 0.5f;
    }
    // A customer waiting at the first counter with a product of its category.
    Customer& Waiting(int type, float offer) {
        GameObject& o = runtime->activeScene().CreateObject("Customer");
        const Transform& stand = Object("Counter0Stand").transform();
        o.transform().SetPosition(stand.position());
        o.transform().SetRotation(stand.rotation());
        Customer& c = o.AddComponent<Customer>();
        c.headUp = runtime->activeScene().CreateObject("HeadUp", &o.transform());
        Product* product = nullptr;
        for (const auto& p : hub->inventorySystem->products)
            if (p->data.productType == 0 && p->data.productID == 2) product = p.get();
        c.productToTrade = product;
        c.customerType = type;
        c.customerName = type == 0 ? "Ada Lovelace" : "Grace Hopper";
        c.offer = offer;
        c.rate = (offer - static_cast<float>(product->price)) / static_cast<float>(product->price) * 100.0f;
        c.Ready();
        return c;
    }

    TestGameWindow game;
    fs::path& folder = game.folder;
    GameWindow& window = game.window;
    std::unique_ptr<Runtime>& runtime = game.runtime;
    GameManager* hub = nullptr;
};

TEST_P(TradeScreensTest, BothPanelsFitWithTheirButtonsApart) {
    const glm::ivec2 size = GetParam();
    Open(size);
    const std::string tag = std::to_string(size.x) + "x" + std::to_string(size.y);
    const UIRectArea screen{{0, 0}, glm::vec2(window.drawableSize())};
    // A buyer with stock to sell (the Cola can, price 3: offer 4 is [+33%]); then a seller asking more
    // cash than the wallet holds, so only the big reject and its reason show.
    struct Panel {
        const char* prefix;
        int type;
        float offer;
        std::vector<const char*> buttons;
    };
    const Panel panels[] = {
        {"Buyer", 0, 4.0f, {"AcceptButton", "NegotiateButton", "RejectButton"}},
        {"Seller", 1, 2000.0f, {"BigRejectButton"}},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.prefix);
        Customer& c = Waiting(p.type, p.offer);
        ASSERT_TRUE(hub->tradeManager->Trade(c));
        Frames(140, std::string("trade-") + (p.type ? "seller-" : "buyer-") + tag + ".png");
        ASSERT_TRUE(Object("TradeWindow").activeInHierarchy());
        EXPECT_TRUE(Inside(Rect("TradeWindow"), screen));
        const std::string n = p.prefix;
        std::vector<UIRectArea> parts;
        for (const char* b : p.buttons) {
            ASSERT_TRUE(Object((n + b).c_str()).activeInHierarchy()) << b;
            parts.push_back(Rect(n + b));
        }
        parts.push_back(Rect(n + "Percent"));
        parts.push_back(Rect(n + "Price"));
        parts.push_back(Rect("TradeCloseButton"));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(Inside(parts[i], Rect("TradeWindow"))) << i;
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(Overlap(parts[i], parts[j])) << i << " and " << j;
        }
        hub->tradeManager->RollBack();
        Frames(2);
        Destroy(c.gameObject());
        Frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TradeScreensTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(480, 720)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

// Both shots of the show frame the new counter's confetti: every piece is in the view.
TEST_F(TradeScreensTest, TheUnlockShowFramesTheNewCounter) {
    Open({1280, 720});
    hub->saveManager->UnlockNextLevel();
    // The shots take turns every 2 s and the brain blends for 2 s, so each shot is reached just as the
    // next begins: just before 2.1 s the near one, just before 4.1 s the far one.
    const std::pair<int, const char*> moments[] = {{124, "unlock-near-1280x720.png"},
                                                   {120, "unlock-far-1280x720.png"}};
    for (auto [frames, shot] : moments) {
        SCOPED_TRACE(shot);
        Frames(frames, shot);
        const CameraBrain* brain = CameraBrain::current();
        ASSERT_NE(brain, nullptr);
        ASSERT_NE(brain->activeCamera(), nullptr);
        const Transform& sparkle = Object("Counter1Sparkle").transform();
        ASSERT_TRUE(sparkle.gameObject().activeInHierarchy());
        for (int i = 0; i < sparkle.childCount(); ++i) {
            const glm::vec3 v =
                Camera::WorldToViewport(brain->output(), 1280.0f / 720.0f, sparkle.GetChild(i)->position());
            EXPECT_GT(v.z, 0.0f) << i;
            EXPECT_TRUE(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f) << "piece " << i;
        }
    }
}

}  // namespace
