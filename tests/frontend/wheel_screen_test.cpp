// The reward wheel's panel in a real (offscreen) window: at rest the pointer shows segment 1, and after
// a spin the segment under the pointer is the one the wheel reports, its number upright there. The
// pictures are kept in ROADSTOP_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "TestGameWindow.h"
#include "flow/WheelOfFortune.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/ui/UiLayout.h"
#include "scenes/UiBuilder.h"
#include "scenes/menu/WheelPanel.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // 'o' for a segment's orange, 'b' for its blue, '?' for anything else.
    char At(glm::vec2 p) const {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        if (x < 0 || y < 0 || x >= width || y >= height) return '?';
        const unsigned char* c = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        if (c[0] > 200 && c[1] > 130 && c[2] < 90) return 'o';
        if (c[0] < 100 && c[1] > 90 && c[2] > 140) return 'b';
        return '?';
    }
};

Picture Load(const fs::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
    if (data) {
        p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
        stbi_image_free(data);
    }
    return p;
}

class WheelScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Open("wheel", WindowSettings{}, [](Runtime& rt) {
            rt.RegisterScene("Wheel", [](Scene& scene) {
                UiBuilder ui(scene);
                BuildWheelPanel(ui, ui.Canvas("MenuCanvas"));
            });
        }));
        game.runtime->LoadSceneNow("Wheel");
        ASSERT_TRUE(game.Frames(1));
        panel = game.runtime->activeScene().FindAny("WheelPanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->activeSelf()) << "hidden until the menu shows it";
        panel->SetActive(true);
        wheel = game.runtime->activeScene().FindAny("Wheel")->GetComponent<WheelOfFortune>();
        ASSERT_NE(wheel, nullptr);
    }
    void TearDown() override {
        Random::ClearScript();
        game.Close();
    }
    Picture Shot(const char* name) {
        EXPECT_TRUE(game.Frames(1, name));
        return Load(game.ShotPath(name));
    }
    bool Press(const char* name) {
        return game.runtime->activeScene().FindAny(name)->GetComponent<Button>()->Press();
    }
    // The colours of the wheel at `turn` degrees clockwise from the top, near the hub and near the rim.
    std::string ColoursAt(const Picture& p, float turn) const {
        const UIRectArea r = ui_layout::ElementWindowRect(*wheel->GetComponent<UIRect>(),
                                                          glm::vec2(game.window.drawableSize()));
        const glm::vec2 c = r.center();
        const float radius = r.size().x * 0.5f, a = glm::radians(turn);
        std::string out;
        for (float f : {0.42f, 0.8f})
            out += p.At(c + radius * f * glm::vec2(std::sin(a), -std::cos(a)));
        return out;
    }

    TestGameWindow game;
    GameObject* panel = nullptr;
    WheelOfFortune* wheel = nullptr;
};

TEST_F(WheelScreenTest, ThePointerShowsTheNumberTheWheelReports) {
    const Picture rest = Shot("wheel-rest.png");
    EXPECT_EQ(ColoursAt(rest, 0.0f), "oo") << "segment 1 under the pointer";
    EXPECT_EQ(ColoursAt(rest, 45.0f), "bb") << "segment 2 to its right";
    EXPECT_EQ(ColoursAt(rest, -45.0f), "bb") << "segment 6 to its left";

    std::vector<int> reported;
    wheel->OnSpinEnded([&](int n) { reported.push_back(n); });
    Random::Script({3});
    ASSERT_TRUE(Press("SpinButton"));
    ASSERT_TRUE(game.Frames(100, "wheel-spinning.png"));
    EXPECT_TRUE(wheel->spinning);
    for (int i = 0; i < 300 && wheel->spinning; ++i)
        ASSERT_TRUE(game.Frames(1));
    ASSERT_FALSE(wheel->spinning);
    ASSERT_EQ(reported, std::vector<int>{4});
    const Picture stopped = Shot("wheel-stopped.png");
    EXPECT_EQ(ColoursAt(stopped, 0.0f), "bb") << "segment 4 under the pointer";
    EXPECT_EQ(ColoursAt(stopped, 45.0f), "oo");
    EXPECT_EQ(ColoursAt(stopped, -45.0f), "oo");
    // Its number stands straight above the hub and upright, as the wheel turns it.
    const Transform& four = game.runtime->activeScene().FindAny("WheelNumber4")->transform();
    const glm::vec2 at = four.GetComponent<UIRect>()->anchoredPosition;
    const float z = glm::radians(wheel->transform().eulerAngles().z);
    const glm::vec2 turned{at.x * std::cos(z) - at.y * std::sin(z), at.x * std::sin(z) + at.y * std::cos(z)};
    EXPECT_NEAR(turned.x, 0.0f, 0.5f);
    EXPECT_GT(turned.y, 0.0f);
    EXPECT_NEAR(std::remainder(four.eulerAngles().z, 360.0f), 0.0f, 0.05f);

    ASSERT_TRUE(Press("WheelCloseButton"));
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
