#pragma once
// One frame of the world renderer, gathered once at its start (Renderer::BeginFrame) and read by every
// stage after: the view, the sun, where the sun's map lies and how it is looked up. The gather stage adds
// what it learns of the still station's shadow and the figures; nothing else changes it.
#include <cstdint>

#include <glm/glm.hpp>

#include "frontend/render/Geometry.h"
#include "platform/Color.h"
#include "platform/render/CameraPose.h"

struct FrameContext {
    const CameraPose& view;
    int width = 1, height = 1;
    glm::mat4 viewProj{1.0f};
    render::Frustum planes{};
    // The sun: the way its light travels and the way to it, its colour, and whether it casts this frame.
    glm::vec3 sunTravel{0.0f, -1.0f, 0.0f}, towardSun{0.0f, 1.0f, 0.0f};
    Color sunColor{};
    float sunIntensity = 0.0f;
    bool castShadows = false;
    // The sun's orthographic view, where its map lies; the look-up's bias in the map's depth units.
    glm::mat4 lightViewProj{1.0f};
    // The planes round the square and depth the map covers: what lies wholly outside them casts
    // nothing into it.
    render::Frustum sunPlanes{};
    glm::vec3 shadowBias{0.0f};
    // Set by the gather stage: the still station's shadow as it stands (the sun's view and the still
    // batch), whether a figure casts into the sun's map, and whether the figures are placed yet.
    std::uint64_t stillKey = 0;
    bool figuresCast = false;
    bool figuresReady = false;
};
