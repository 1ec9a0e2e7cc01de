#pragma once
// A scene relay on a screen that changes the banners while it is shown: `TakeBannerDown` destroys the
// top banner as the screen opens and loads it again as it closes (the market and the trade window);
// `RectWhileShown` requests the medium rectangle as the screen opens and destroys it as it closes (the
// pause screen); `LoadAtStart` loads the top banner as its scene starts (the menu and the gameplay
// scene). Failures are logged as the hub logs them ("Ads not Availabe") and the game goes on.
#include "platform/Behaviour.h"

class BannerGate : public Behaviour {
public:
    enum class Mode { TakeBannerDown, RectWhileShown, LoadAtStart };
    Mode mode = Mode::TakeBannerDown;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};
