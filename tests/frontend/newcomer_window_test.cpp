// What a newcomer meets in the window itself: the window fits the screen it opens on, an aim dot marks
// the centre of the player's own view (and only then), and the F3 statistics leave the head-up
// display readable. The pictures are kept in ROADSTOP_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "TestGameWindow.h"
#include "app/Startup.h"
#include "frontend/GameWindow.h"
#include "frontend/InputDevices.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/UiLayout.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;

// WindowRectOn limits the wanted size to the usable area less the frame, then centres the result
// in that area, offset by the area's own origin. On a display at x = 1920 that is 1280 wide, an
// 800 wide window lands at 1920 + (1280 - 800) / 2 = 2160.
TEST(WindowPlacementTest, TheWindowFitsTheDisplaysUsableAreaAndIsCentredOnIt) {
    struct Case {
        const char* what;
        glm::ivec2 wanted;
        SDL_Rect usable;
        glm::ivec2 frame;
        SDL_Rect want;
    };
    // Width and height are limited separately, with no regard to the aspect ratio: 1280x720 on
    // 480x800 becomes 480x720, at y = (800 - 720) / 2 = 40. A frame of 10 by 30 on 480x720 leaves
    // 470x690, placed at 5, 15. An area of no size still gives a window of 1x1.
    const std::vector<Case> cases = {
        {"a phone-wide display", {1280, 720}, {0, 0, 480, 800}, {0, 0}, {0, 40, 480, 720}},
        {"... with a panel on top", {1280, 720}, {0, 32, 480, 768}, {0, 0}, {0, 56, 480, 720}},
        {"too short as well", {1280, 720}, {0, 0, 480, 600}, {0, 0}, {0, 0, 480, 600}},
        {"room to spare", {1280, 720}, {0, 0, 1920, 1080}, {0, 0}, {320, 180, 1280, 720}},
        {"a second display to the right", {800, 600}, {1920, 0, 1280, 1024}, {0, 0}, {2160, 212, 800, 600}},
        {"the frame counts", {1280, 720}, {0, 0, 480, 720}, {10, 30}, {5, 15, 470, 690}},
        {"an empty display", {1280, 720}, {0, 0, 0, 0}, {0, 0}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SDL_Rect r = WindowRectOn(c.wanted, c.usable, c.frame);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
}

// Each test runs once per window size. SetUp leaves the game in plain play, and the helpers then
// press buttons, draw frames and read the written pictures back.
class NewcomerWindowTest : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override {
        size = GetParam();
        WindowSettings settings;
        settings.width = size.x;
        settings.height = size.y;
        ASSERT_TRUE(game.Open("newcomer-window", settings, RegisterGameScenes, false));
        // Both must be set before the scene is loaded below, so that it starts as it does for a
        // player whose first visit is over.
        for (auto [key, value] : {std::pair{"FIRST_TIME", 1}, {"TutorialFinish", 1}})
            Prefs::SetInt(key, value);
        game.window.Attach(*game.runtime);
        game.runtime->LoadSceneNow("Gameplay");
        // The loading card lies over everything until the station has settled.
        for (int i = 0; i < 600 && Object("FakeLoadingCanvas").activeInHierarchy(); ++i)
            Frames(1);
        Frames(3);
    }
    // GoogleTest runs this even when an assertion in SetUp has failed, so Close is also reached
    // after an Open that did not succeed.
    void TearDown() override { game.Close(); }
    // An ASSERT inside a helper returns from the helper only: the failure is recorded, but the
    // calling test goes on to its next line.
    void Frames(int n, const std::string& shot = {}) { ASSERT_TRUE(game.Frames(n, shot)); }
    // The size in the name keeps the two window sizes from overwriting each other's pictures: "f3"
    // becomes "f3-480x720.png" in the portrait run. Writing and reading both go through here, so
    // the names agree.
    std::string Shot(const char* what) const { return fmt::format("{}-{}x{}.png", what, size.x, size.y); }
    GameObject& Object(const char* name) {
        GameObject* o = game.runtime->activeScene().FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    bool Click(const char* name) { return Object(name).GetComponent<Button>()->Press(); }
    UIRectArea Rect(const GameObject& o) {
        return ui_layout::ElementWindowRect(*o.GetComponent<UIRect>(), glm::vec2(game.window.drawableSize()));
    }
    // The picture written last, as RGB rows from the top.
    std::vector<unsigned char> Read(const std::string& shot, int& w, int& h) {
        int channels = 0;
        // The last argument makes stb_image deliver three bytes per pixel whatever the file holds;
        // channels receives the file's own count and is not used.
        unsigned char* data = stbi_load(game.ShotPath(shot).string().c_str(), &w, &h, &channels, 3);
        EXPECT_NE(data, nullptr) << shot;
        if (!data) return {};
        // The pixels are copied out so that stb_image's buffer can be released here and callers
        // own a plain vector.
        std::vector<unsigned char> out(data,
                                       data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
        stbi_image_free(data);
        return out;
    }
    // Whether the picture shows the aim dot: its colour at the centre, its dark rim just outside it.
    bool DotInPicture(const std::string& shot) {
        int w = 0, h = 0;
        const std::vector<unsigned char> px = Read(shot, w, h);
        // A missing picture counts as no dot, which would satisfy a check that the dot is gone;
        // Read has already recorded a failure by then, so the test still fails.
        if (px.empty()) return false;
        auto at = [&](int x, int y) {
            // Rows are packed without padding. In a picture 1280 wide, pixel (640, 360) starts at
            // (360 * 1280 + 640) * 3 = 1384320.
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 3;
            return glm::ivec3(px[i], px[i + 1], px[i + 2]);
        };
        const glm::ivec3 dot(InputDevices::kAimDotRgb[0], InputDevices::kAimDotRgb[1],
                             InputDevices::kAimDotRgb[2]);
        const glm::ivec3 d = glm::abs(at(w / 2, h / 2) - dot);
        const float radius = InputDevices::AimDotRadius(game.window.painter().canvasScale());
        // The rim is sampled to the right of the centre, one pixel past the radius and rounded
        // down: a radius of 4.5 gives 5 pixels. The radius follows the canvas scale, so the sample
        // moves with the window size.
        const glm::ivec3 rim = at(w / 2 + static_cast<int>(radius + 1.0f), h / 2);
        // Each channel of the centre may be off by 6, and the rim must average below 110 per
        // channel. Asking for both keeps a scene that merely has the dot's colour at its centre
        // from passing.
        return std::max({d.x, d.y, d.z}) <= 6 && rim.x + rim.y + rim.z < 3 * 110;
    }
    // SDL copies an event when it is pushed, so one struct serves for both key down and key up.
    // They only wait in the queue here; frames must be drawn afterwards for the key to take
    // effect.
    void PressF3() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F3;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }

    glm::ivec2 size{0};
    TestGameWindow game;
};

TEST_P(NewcomerWindowTest, TheAimDotMarksThePlayersOwnViewOnly) {
    struct Case {
        const char* what;
        std::function<void()> open, close;
    };
    // Three holders are screens opened by buttons; the last only switches another camera on. Each
    // close must undo its open, because the next case starts from the view this one leaves.
    const std::vector<Case> holders = {
        {"the inventory", [&] { ASSERT_TRUE(Click("OpenInventoryButton")); },
         [&] { ASSERT_TRUE(Click("InventoryCloseButton")); }},
        {"the settings", [&] { ASSERT_TRUE(Click("SettingsButton")); },
         [&] { ASSERT_TRUE(Click("SettingsCloseButton")); }},
        {"the pause screen", [&] { ASSERT_TRUE(Click("PauseButton")); },
         [&] { ASSERT_TRUE(Click("ResumeButton")); }},
        {"the trade shot", [&] { Object("TradeFocusCamera").SetActive(true); },
         [&] { Object("TradeFocusCamera").SetActive(false); }},
    };
    Frames(2, Shot("aim-dot"));
    EXPECT_TRUE(game.window.aimDotShown());
    EXPECT_TRUE(DotInPicture(Shot("aim-dot"))) << "in plain play";
    for (const Case& c : holders) {
        SCOPED_TRACE(c.what);
        c.open();
        // This picture is overwritten for each holder, so it has to be read before the next case
        // draws.
        Frames(2, Shot("aim-dot-held"));
        EXPECT_FALSE(game.window.aimDotShown());
        EXPECT_FALSE(DotInPicture(Shot("aim-dot-held")));
        c.close();
        // The camera blends back to the player over two seconds; the dot comes back after it.
        Frames(150, Shot("aim-dot"));
        EXPECT_TRUE(game.window.aimDotShown());
        EXPECT_TRUE(DotInPicture(Shot("aim-dot"))) << "back in plain play";
    }
}

TEST_P(NewcomerWindowTest, TheF3StatisticsCoverNoBoxOfTheHeadUpDisplay) {
    PressF3();
    Frames(2, Shot("f3"));
    const UIRectArea overlay = game.window.painter().overlayArea();
    // The checks below would hold trivially for an empty area, so the test stops here if the
    // statistics were not painted.
    ASSERT_GT(overlay.size().x, 50.0f) << "painted";
    EXPECT_GE(overlay.min.x, 0.0f);
    EXPECT_GE(overlay.min.y, 0.0f);
    EXPECT_LE(overlay.max.x, static_cast<float>(size.x));
    EXPECT_LE(overlay.max.y, static_cast<float>(size.y));
    // Every box the display shows in plain play: the wallet, the level's row, the buttons.
    int boxes = 0;
    std::vector<GameObject*> shown;
    // A std::function, because the lambda has to call itself by name. An inactive object ends the
    // walk for its whole subtree, and one with both an Image and a Button is listed once.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (o.GetComponent<Image>() || o.GetComponent<Button>()) shown.push_back(&o);
        for (Transform* child : o.transform().children())
            walk(child->gameObject());
    };
    walk(Object("GameplayGroup"));
    walk(Object("ControlButtons"));
    for (GameObject* o : shown) {
        const UIRectArea r = Rect(*o);
        // The limit is 1152 pixels in the 1280 wide window and 432 in the 480 wide one.
        if (r.size().x >= 0.9f * static_cast<float>(size.x)) continue;  // a band across the screen
        ++boxes;
        // Two boxes are apart when a gap separates them on at least one axis; sharing an edge
        // counts as apart.
        const bool apart = overlay.max.x <= r.min.x || r.max.x <= overlay.min.x || overlay.max.y <= r.min.y ||
                           r.max.y <= overlay.min.y;
        EXPECT_TRUE(apart) << o->name << " lies under the statistics";
    }
    // Guards against a walk that finds next to nothing, which would pass without comparing much.
    EXPECT_GT(boxes, 8);
    // The picture shows the statistics' dark box where the overlay says it is.
    int w = 0, h = 0;
    const std::vector<unsigned char> px = Read(Shot("f3"), w, h);
    ASSERT_FALSE(px.empty());
    // A point three pixels inside the box's left and lower edges; y counts down from the top, like
    // the picture's rows.
    const int x = static_cast<int>(overlay.min.x) + 3, y = static_cast<int>(overlay.max.y) - 3;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 3;
    EXPECT_LT(px[i] + px[i + 1] + px[i + 2], 3 * 90);
}

INSTANTIATE_TEST_SUITE_P(Windows, NewcomerWindowTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(480, 720)),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.x, info.param.y); });

}  // namespace
