#pragma once
// What the advert provider puts on the screen. The window draws it above everything else (never as
// scene objects) and hands the player's taps on it back here; the scenario runner and the autoplay
// player use the same calls. Main thread only.

// The full-screen advert on screen, if any.
enum class AdCard { None, Interstitial, Rewarded, AppOpen };

struct AdScreenState {
    bool banner = false;  // the top banner, as wide as the screen
    bool rect = false;    // the medium rectangle at the bottom left
    AdCard card = AdCard::None;
    double secondsLeft = 0.0;  // the card's countdown (real time); 0 once it has run out
    bool closable = false;     // the card's close button works now
};

// The top banner's height in units of the 1920×1080 reference canvas: the window draws the banner
// this tall (scaled as the canvases are) and the head-up display and the menu keep it free.
inline constexpr float kBannerCanvasHeight = 90.0f;
// The medium rectangle, in the same units.
inline constexpr float kRectCanvasWidth = 300.0f;
inline constexpr float kRectCanvasHeight = 250.0f;

class AdScreen {
public:
    virtual ~AdScreen() = default;
    virtual const AdScreenState& screen() const = 0;
    // A tap on the banner or the rectangle raises its opening and closed events; it opens nothing.
    virtual void TapBanner() = 0;
    virtual void TapRect() = 0;
    // The card's close button; ignored while the card is not closable.
    virtual void CloseCard() = 0;
};
