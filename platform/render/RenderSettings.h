#pragma once
// The look of the world around the objects: the sky's colours, the ambient light (a sky colour from
// above and a ground colour from below, blended by a surface's facing) and the fog that fades distant
// things toward the horizon. A scene builder sets them when it builds; ResetToDefaults() puts back a
// plain daylight look (scenes without a world of their own never notice).
#include "platform/Color.h"

struct RenderSettings {
    static inline Color skyZenith = Color::Rgb(92, 154, 222);
    static inline Color skyHorizon = Color::Rgb(196, 222, 240);
    // Lit surfaces show colour × (ambient + sun × facing); keep the two summing to about one.
    static inline Color ambientSky = Color::Rgb(130, 140, 160);
    static inline Color ambientGround = Color::Rgb(110, 104, 96);
    static inline float ambientIntensity = 1.0f;
    static inline bool fog = true;
    static inline Color fogColor = Color::Rgb(196, 222, 240);
    static inline float fogStartDistance = 40.0f;
    static inline float fogEndDistance = 260.0f;

    static void ResetToDefaults();
};
