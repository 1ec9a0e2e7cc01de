#pragma once
// The adverts on screen (platform/ads/AdScreen.h), drawn by the game window over everything else, the
// display and its panels, the statistics and the window's notice, and never as objects of a scene:
//
//   banner     across the top, the whole width, kBannerCanvasHeight reference pixels tall
//   rectangle  kRectCanvasWidth x kRectCanvasHeight at the bottom left
//   card       the full-screen advert: "Advertisement", its countdown in whole seconds while it runs,
//              and a close button at the top right, grey with a padlock until the advert may be closed
//
// Each reads "Advertisement" with a small "Ad" badge beside it. Sizes scale as a 1920x1080 canvas does
// (UiLayout.h), so the banner covers exactly the band the display and the menu keep free.
//
// Taps: a press on the banner or the rectangle goes to the provider (TapBanner, TapRect) when it is let
// go over the same advert, as a button's would; the close button closes the card (CloseCard) only while
// the card may be closed. While a card is up it takes every press, pointer move and key press, and
// Escape or a gamepad's B closes it once it may be closed; nothing reaches the game. A captured mouse
// (looking around) has no pointer on screen: its clicks go to the game unless a card is up. Front end
// only: the window hands it each event before the input devices and paints it in the render phase.
#include <SDL2/SDL.h>

#include <map>

#include <glm/glm.hpp>

#include "platform/ads/AdScreen.h"
#include "platform/ui/UI.h"

class FontAtlas;
struct ImDrawList;

class AdOverlay {
public:
    enum class Target { None, Banner, Rect, Card, Close };

    // Where each advert goes in a window of this size (window pixels, y down: min is the top-left).
    struct Layout {
        UIRectArea banner, rect, card, close;
    };
    static Layout LayoutFor(glm::vec2 window);

    // Not owned; null: no adverts (nothing drawn, every event goes on to the game).
    void SetScreen(AdScreen* screen);
    AdScreen* screen() const { return screen_; }

    // Draws what the provider shows now onto `draw` (the frame's topmost list) and keeps it for taps.
    void Paint(ImDrawList& draw, const FontAtlas& fonts, glm::vec2 window);

    // What a press at a window point (pixels, y down) lands on, as drawn last.
    Target HitTest(glm::vec2 point) const;
    // A card was drawn last frame or is up now: it takes every press.
    bool cardUp() const;

    // One of the window's events; true when the adverts take it and the game must not see it.
    // `drawable` is the window's size in drawable pixels, `points` in the units of its mouse events.
    bool Handle(const SDL_Event& event, glm::vec2 drawable, glm::vec2 points, bool mouseCaptured);

private:
    static constexpr SDL_FingerID kMouse = -1000;
    bool Press(SDL_FingerID id, glm::vec2 at, bool mouseCaptured);
    bool Release(SDL_FingerID id, glm::vec2 at);
    void Act(Target target);
    void CloseIfClosable();

    AdScreen* screen_ = nullptr;
    Layout layout_;
    bool bannerDrawn_ = false, rectDrawn_ = false, cardDrawn_ = false;
    // Presses the adverts took, by pointer, and what each landed on.
    std::map<SDL_FingerID, Target> presses_;
};
