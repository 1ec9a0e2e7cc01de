// The game window with its devices, driven by the events a player's mouse and keyboard make: buttons
// pause and resume the game by click, dragging looks around, and the keys reach the game.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "TestGameWindow.h"
#include "app/Startup.h"
#include "frontend/Frontend.h"
#include "frontend/GameWindow.h"
#include "frontend/RichText.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/UiLayout.h"
#include "player/SimpleButtonEvents.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Open("window", WindowSettings{}, RegisterGameScenes));
        // A returning player: the tutorial keeps the view from turning until its first step.
        Prefs::SetInt("TutorialFinish", 1);
        game.LoadGameplay();
        Frames(3);
    }
    void TearDown() override { game.Close(); }
    void Frames(int n) {
        std::string error;
        for (int i = 0; i < n; ++i) {
            window.PumpEvents();
            window.Frame(1.0f / 60.0f, nullptr, error);
        }
    }
    glm::vec2 CentreOf(const char* name) {
        GameObject* o = runtime->activeScene().FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? ui_layout::ElementWindowRect(*o->GetComponent<UIRect>(), glm::vec2(window.drawableSize()))
                       .center()
                 : glm::vec2(0.0f);
    }
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static void Mouse(Uint32 type, Uint8 button, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        Push(e);
    }
    void Click(glm::vec2 at) {
        Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at);
        Frames(1);
        Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at);
        Frames(2);
    }
    bool Shown(const char* name) { return runtime->activeScene().FindAny(name)->activeInHierarchy(); }

    TestGameWindow game;
    // These references are bound while the fixture is constructed, so game has to be declared
    // before them. The last one refers to the pointer itself and therefore follows it when it is
    // set or reset later.
    fs::path& folder = game.folder;
    GameWindow& window = game.window;
    std::unique_ptr<Runtime>& runtime = game.runtime;
};

TEST_F(WindowTest, ThePauseButtonPausesAndResumeResumesByClick) {
    ASSERT_FALSE(Shown("PausedScreen"));
    const glm::vec2 pause = CentreOf("PauseButton");
    Click(pause);
    EXPECT_TRUE(Shown("PausedScreen"));
    EXPECT_LT(runtime->timeScale, 0.01f);
    // The paused screen's dimmer now lies over the pause button: a click there presses nothing.
    Click(pause);
    EXPECT_TRUE(Shown("PausedScreen"));
    Click(CentreOf("ResumeButton"));
    EXPECT_FALSE(Shown("PausedScreen"));
    EXPECT_FLOAT_EQ(runtime->timeScale, 1.0f);
}

TEST_F(WindowTest, AClickThatSlidesOffAButtonDoesNotPressIt) {
    const glm::vec2 pause = CentreOf("PauseButton");
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, pause);
    Frames(1);
    // No motion event is sent between the two, so the release position alone, 400 pixels left and
    // 300 down, has to cancel the press.
    Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, {pause.x - 400.0f, pause.y + 300.0f});
    Frames(2);
    EXPECT_FALSE(Shown("PausedScreen"));
}

TEST_F(WindowTest, DraggingWithTheRightButtonLooksAndKeysReachTheGame) {
    // A first play opens with the fly-over, which holds the look until it ends: the player skips it.
    Click(CentreOf("SkipCutSceneButton"));
    Frames(1);
    ASSERT_FALSE(Shown("SkipCutSceneButton"));
    GameObject* player = runtime->activeScene().FindAny("Player");
    ASSERT_NE(player, nullptr);
    const float yawBefore = player->transform().eulerAngles().y;
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, {640, 360});
    for (int i = 0; i < 10; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = 12;
        e.motion.x = 640;
        e.motion.y = 360;
        Push(e);
        Frames(1);
    }
    Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, {640, 360});
    Frames(1);
    const float turned = std::fmod(player->transform().eulerAngles().y - yawBefore + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 120.0f * InputDevices::kMouseDegreesPerPixel, 1.0f) << "a turn to the right";

    // A key pressed and released between two frames still gives one frame of down.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    Push(down);
    Push(up);
    window.PumpEvents();
    std::string error;
    window.Frame(1.0f / 60.0f, nullptr, error);
    EXPECT_TRUE(runtime->input.frameDown.count(KeyCode::Space));
}

// E and a gamepad's A take the dustbin at its bay as they use everything else, with no click.
TEST_F(WindowTest, TheUseKeyAndThePadsButtonTakeTheDustbin) {
    GameObject* zone = runtime->activeScene().FindAny("BinZone");
    GameObject* bin = runtime->activeScene().FindAny("PlayerDustbin");
    ASSERT_TRUE(zone && bin);
    auto* offer = zone->GetComponent<SimpleButtonEvents>();
    ASSERT_NE(offer, nullptr);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_E;
    SDL_Event keyUp = key;
    keyUp.type = SDL_KEYUP;
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    for (const SDL_Event& down : {key, pad}) {
        SCOPED_TRACE(down.type == SDL_KEYDOWN ? "E" : "A");
        bin->SetActive(false);
        offer->AssignSimpleButtonEvents();  // as standing in the bay does
        Frames(1);
        ASSERT_TRUE(Shown("TakeBinButton"));
        Push(down);
        if (down.type == SDL_KEYDOWN) Push(keyUp);
        Frames(2);
        EXPECT_TRUE(Shown("PlayerDustbin"));
        EXPECT_FALSE(Shown("TakeBinButton"));
    }
}

TEST(RichTextTest, TagsStyleTheirRunsAndUnknownTagsStayAsText) {
    const Color base = Color::White();
    const auto runs =
        ParseRichText("Pay <color=#ff0000>$5</color> <b>now</b> <size=20>x</size> <wave>", base, 40, false);
    // The seven runs are "Pay ", "$5", a space, "now", a space, "x" and " <wave>"; the unknown tag
    // joins the space before it. A wrong count must stop the test, as the lines below index into
    // the list.
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0].text, "Pay ");
    EXPECT_EQ(runs[1].text, "$5");
    EXPECT_EQ(runs[1].color, Color::Rgb(255, 0, 0));
    EXPECT_EQ(runs[2].color, base) << "</color> goes back to the colour before";
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[3].text, "now");
    EXPECT_FLOAT_EQ(runs[5].size, 20.0f);
    EXPECT_EQ(runs[6].text, " <wave>");
    // Without rich text every tag is shown as typed.
    EXPECT_EQ(ParseRichText("<b>x</b>", base, 40, false, false).front().text, "<b>x</b>");
}

}  // namespace

namespace {

// The program's windowed run loads its first scene only once the window's sound device is the one
// the game plays on, so the music the scene starts at once is heard.
TEST(WindowedRunTest, TheFirstSceneStartsOnTheWindowsSoundDevice) {
    // Both must be set before SDL starts its video and audio; these drivers need neither a display
    // nor a sound card.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id keeps runs at the same time apart. Ids are reused, so a folder left by an
    // earlier run is removed first.
    const fs::path folder = fs::temp_directory_path() / ("roadstop-windowed-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::string error;
    ASSERT_TRUE(PrepareDataFolder(folder, error)) << error;
    std::unique_ptr<Runtime> runtime = BootGame(BootSettings{"en_US", 0}, RegisterGameScenes);
    bool onRealDevice = false;
    WindowRequest request;
    request.frames = 2;
    // Hands over a plain pointer while the test keeps ownership, so the runtime must outlive the
    // windowed run.
    request.boot = [&]() -> Runtime* { return runtime.get(); };
    request.start = [&](Runtime& r) {
        AudioSystem& audio = r.Get<AudioSystem>();
        // Compares addresses: any device other than the silent fallback counts, even one on the
        // dummy driver. It is noted before the scene loads, since that is the moment that matters.
        onRealDevice = &audio.device() != &audio.nullDevice();
        r.LoadSceneNow("Gameplay");
    };
    const WindowOutcome outcome = RunWindowed(request);
    ASSERT_TRUE(outcome.opened) << outcome.error;
    EXPECT_EQ(outcome.exitCode, 0) << outcome.error;
    EXPECT_TRUE(onRealDevice);
    // Goes before the folder, so that nothing the runtime does while shutting down meets missing
    // files.
    runtime.reset();
    fs::remove_all(folder);
}

}  // namespace
