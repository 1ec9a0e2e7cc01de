// The adverts in the game window: drawn over everything, their taps going to the provider and never to
// the game beneath, the full-screen card taking every press, key and pointer move while it is up, and
// the sound held while the application is paused. The game beneath is one button over the whole screen,
// so a tap that gets through is seen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stb_image.h>

#include <string>
#include <vector>

#include "TestGameWindow.h"
#include "frontend/AdOverlay.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/UI.h"
#include "scenes/UiBuilder.h"

namespace {

// The colour of the one button beneath the adverts. The pixel test repeats it as the literal 20,
// 60, 200, so change both together.
constexpr Color kUnder = Color::Rgb(20, 60, 200);

// Stands in for the advert provider. The state is handed out by reference, so a test changes what
// is shown by writing to `state` and drawing a frame, and the counters record which calls came
// back.
class FakeAdScreen : public AdScreen {
public:
    AdScreenState state;
    int bannerTaps = 0, rectTaps = 0, closes = 0;
    const AdScreenState& screen() const override { return state; }
    void TapBanner() override { ++bannerTaps; }
    void TapRect() override { ++rectTaps; }
    // Clears only the card; the banner, the rectangle and the closable flag keep their values, so
    // a test that wants another card must set the state again.
    void CloseCard() override {
        ++closes;
        state.card = AdCard::None;
    }
};

// The button's empty label leaves a flat colour, so a sampled pixel can't land on lettering.
void RegisterUnderneath(Runtime& runtime) {
    runtime.RegisterScene("Underneath", [](Scene& scene) {
        UiBuilder ui(scene);
        GameObject& canvas = ui.Canvas("UnderCanvas");
        ui.MakeButton("Everywhere", canvas, Place{{0.5f, 0.5f}, {0, 0}, {1920, 1080}}, "", {}, kUnder);
    });
}

class AdvertWindowTest : public ::testing::Test {
protected:
    // The scene has to be loaded before its button can be looked up. The layout is computed from
    // the drawable size, so the points the tests take from it are in drawable pixels.
    void SetUp() override {
        ASSERT_TRUE(game.Open("adverts", WindowSettings{}, RegisterUnderneath));
        game.runtime->LoadSceneNow("Underneath");
        Button* under = game.runtime->activeScene().FindAny("Everywhere")->GetComponent<Button>();
        under->onClick.AddListener([this] { ++underPresses; });
        game.window.SetAdScreen(&ads);
        ASSERT_TRUE(game.Frames(2));
        layout = AdOverlay::LayoutFor(glm::vec2(game.window.drawableSize()));
    }
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // Press and release go in separate frames, so the game sees the button held before it is let
    // go. The assertions here end only this helper; the calling test carries on after a failure.
    void Click(glm::vec2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        Push(e);
        ASSERT_TRUE(game.Frames(1));
        // The same event is sent again, so the release lands exactly where the press did.
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        Push(e);
        ASSERT_TRUE(game.Frames(2));
    }
    // SDL gives finger positions as fractions of the window, so pixels are divided by the size:
    // the middle of the window becomes 0.5, 0.5. Both events carry the same finger id, which pairs
    // the lift with the touch.
    void Tap(glm::vec2 at) {
        const glm::vec2 size(game.window.drawableSize());
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 7;
        e.tfinger.x = at.x / size.x;
        e.tfinger.y = at.y / size.y;
        Push(e);
        ASSERT_TRUE(game.Frames(1));
        e.type = SDL_FINGERUP;
        Push(e);
        ASSERT_TRUE(game.Frames(2));
    }
    // Down and up are both queued before a single frame, so the whole keystroke is handled in that
    // frame.
    void Key(SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        Push(e);
        e.type = SDL_KEYUP;
        Push(e);
        ASSERT_TRUE(game.Frames(1));
    }
    // The colour at a window pixel in the next frame drawn.
    glm::ivec3 PixelAt(glm::ivec2 p) {
        EXPECT_TRUE(game.Frames(1, "adverts.png"));
        int w = 0, h = 0, n = 0;
        // Asking for 3 channels fixes the stride at three bytes a pixel, whether or not the PNG
        // has alpha.
        unsigned char* rgb = stbi_load(game.ShotPath("adverts.png").string().c_str(), &w, &h, &n, 3);
        // An unreadable picture gives -1 in each channel, which is more than 12 from every colour
        // expected here, so the comparison fails too.
        if (!rgb) return glm::ivec3(-1);
        // Rows run from the top: in a picture 1920 wide, pixel (10, 2) starts at byte (2 * 1920 +
        // 10) * 3 = 11550.
        const unsigned char* c = rgb + (static_cast<std::size_t>(p.y) * w + p.x) * 3;
        const glm::ivec3 out(c[0], c[1], c[2]);
        stbi_image_free(rgb);
        return out;
    }

    TestGameWindow game;
    FakeAdScreen ads;
    AdOverlay::Layout layout;
    int underPresses = 0;
};

// Every channel must be within 12. The card's 22, 26, 34 against the button's 20, 60, 200 differs
// by 2, 34 and 166, so it is no match although the reds nearly agree.
bool Near(glm::ivec3 a, glm::ivec3 b) {
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= 12 && d.y <= 12 && d.z <= 12;
}

TEST_F(AdvertWindowTest, WhatTheProviderShowsIsDrawnOverTheGame) {
    const glm::ivec3 under(20, 60, 200), face(244, 244, 238), cardBack(22, 26, 34), locked(92, 98, 108),
        live(250, 250, 250);
    // Points clear of the cards' lettering: the banner's left end, the rectangle's bottom left, the
    // card's lower quarter, the close button's left edge halfway down.
    const glm::ivec2 banner(static_cast<int>(layout.banner.max.x * 0.04f),
                            static_cast<int>(layout.banner.max.y * 0.5f));
    // Six pixels up from the bottom edge, as y grows downwards.
    const glm::ivec2 rect(static_cast<int>(layout.rect.max.x * 0.06f),
                          static_cast<int>(layout.rect.max.y) - 6);
    const glm::ivec2 card(static_cast<int>(layout.card.max.x * 0.25f),
                          static_cast<int>(layout.card.max.y * 0.8f));
    const glm::ivec2 close(static_cast<int>(layout.close.min.x) + 4,
                           static_cast<int>(layout.close.center().y));
    struct Case {
        const char* what;
        AdScreenState state;
        glm::ivec2 at;
        glm::ivec3 colour;
    };
    // The braces fill the state in order, starting with banner, rectangle and card and ending with
    // whether the card may be closed; a short list leaves the rest at their defaults, with no card
    // up.
    const std::vector<Case> cases{
        {"no banner", {}, banner, under},
        {"the banner", {true, false}, banner, face},
        {"the rectangle", {false, true}, rect, face},
        {"no rectangle", {true, false}, rect, under},
        {"a card over the banner", {true, true, AdCard::Interstitial, 3.5, false}, card, cardBack},
        {"a card over the rectangle", {true, true, AdCard::Rewarded, 3.5, false}, rect, cardBack},
        {"the locked close button", {false, false, AdCard::Interstitial, 3.5, false}, close, locked},
        {"the live close button", {false, false, AdCard::Rewarded, 2.0, true}, close, live},
    };
    for (const Case& c : cases) {
        // The whole state is replaced, so nothing carries over from the case before.
        ads.state = c.state;
        const glm::ivec3 got = PixelAt(c.at);
        EXPECT_TRUE(Near(got, c.colour)) << c.what << ": " << got.x << "," << got.y << "," << got.z;
    }
}

TEST_F(AdvertWindowTest, TapsOnTheAdvertsGoToTheProviderAndNotTheGame) {
    ads.state.banner = ads.state.rect = true;
    ASSERT_TRUE(game.Frames(1));
    // The banner is tried with the mouse and the rectangle with a finger, so both kinds of input
    // are covered.
    Click(layout.banner.center());
    EXPECT_EQ(ads.bannerTaps, 1);
    Tap(layout.rect.center());
    EXPECT_EQ(ads.rectTaps, 1);
    EXPECT_EQ(underPresses, 0) << "the button under the adverts";
    // No card is up here; its centre merely serves as a point clear of both adverts.
    Click(layout.card.center());
    EXPECT_EQ(underPresses, 1) << "a click beside the adverts reaches the game";
    EXPECT_EQ(ads.bannerTaps + ads.rectTaps, 2);
}

// While a card is up (the provider holds the application paused meanwhile) nothing reaches the game:
// the close button closes it once it may be closed, by click, by Escape or by a gamepad's B.
TEST_F(AdvertWindowTest, ACardTakesEveryPressAndClosesOnlyWhenItMay) {
    // The banner stays on beneath the card, so the click on it below shows that the card comes
    // first.
    ads.state = {true, false, AdCard::Interstitial, 4.0, false};
    game.runtime->SetApplicationPause(true);
    ASSERT_TRUE(game.Frames(1));
    Click(layout.close.center());
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ads.closes, 0) << "locked";
    Click(layout.card.center());
    Click(layout.banner.center());
    Tap(layout.card.center());
    Key(SDL_SCANCODE_SPACE);
    EXPECT_EQ(underPresses, 0);
    EXPECT_EQ(ads.bannerTaps, 0) << "the banner under the card";
    // Key draws just one frame, so this still looks at the frame that took the press.
    EXPECT_FALSE(game.runtime->input.frameDown.count(KeyCode::Space));

    ads.state.closable = true;
    Click(layout.close.center());
    EXPECT_EQ(ads.closes, 1);
    // Closing cleared the card, so each further way of closing needs a fresh one, drawn once
    // before the input is sent.
    ads.state = {true, false, AdCard::AppOpen, 0.0, true};
    ASSERT_TRUE(game.Frames(1));
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ads.closes, 2) << "Escape";
    ads.state = {false, false, AdCard::Rewarded, 0.0, true};
    ASSERT_TRUE(game.Frames(1));
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    Push(pad);
    ASSERT_TRUE(game.Frames(1));
    EXPECT_EQ(ads.closes, 3) << "a gamepad's B";
    game.runtime->SetApplicationPause(false);
    // The same point was swallowed while the card was up.
    Click(layout.card.center());
    EXPECT_EQ(underPresses, 1) << "the game takes taps again once the card is gone";
}

TEST_F(AdvertWindowTest, ThePausedApplicationHoldsTheSound) {
    AudioDevice& device = game.runtime->Get<AudioSystem>().device();
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(2205, 0.1f);  // 50 ms
    game.runtime->SetApplicationPause(true);
    // The window takes up a change of pause as it runs a frame, so one is drawn before the sound
    // is checked.
    ASSERT_TRUE(game.Frames(1));
    EXPECT_TRUE(game.window.soundPaused());
    const AudioDevice::Voice voice = device.Play(clip, false, 1.0f);
    ASSERT_NE(voice, 0u);
    // A real wait, as sound plays by the clock and not by game frames. At 300 ms it is six times
    // the clip's length, so an unheld voice would have finished.
    SDL_Delay(300);
    EXPECT_TRUE(device.IsPlaying(voice)) << "held while paused";
    game.runtime->SetApplicationPause(false);
    ASSERT_TRUE(game.Frames(1));
    EXPECT_FALSE(game.window.soundPaused());
    SDL_Delay(300);
    EXPECT_FALSE(device.IsPlaying(voice)) << "played out after the resume";
}

}  // namespace
