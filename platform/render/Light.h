#pragma once
// The sun: a directional light shining along its object's forward axis. The renderer lights the scene
// with the first shown, enabled light (others are kept but not drawn) plus the ambient light of
// RenderSettings.
#include "platform/Behaviour.h"
#include "platform/Color.h"
#include "platform/Registry.h"

class Light : public Behaviour, public Registered<Light> {
public:
    ~Light() override;
    Color color = Color::Rgb(255, 244, 226);
    float intensity = 0.65f;
    bool shadows = true;

    void OnEnable() override;
    void OnDisable() override;
    static Light* sun();
};
