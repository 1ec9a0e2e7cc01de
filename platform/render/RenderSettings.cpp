/*
 * Restores the shared settings to the values the header initialises them with, so change both
 * places together.
 */
#include "platform/render/RenderSettings.h"

void RenderSettings::ResetToDefaults() {
    skyZenith = Color::Rgb(92, 154, 222);
    skyHorizon = Color::Rgb(196, 222, 240);
    ambientSky = Color::Rgb(130, 140, 160);
    ambientGround = Color::Rgb(110, 104, 96);
    ambientIntensity = 1.0f;
    fog = true;
    fogColor = Color::Rgb(196, 222, 240);
    fogStartDistance = 40.0f;
    fogEndDistance = 260.0f;
}
