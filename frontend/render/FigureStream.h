#pragma once
// The jointed figures' stream (RigidSkin.h: the customers), flat-shaded: each figure's looks as last
// built, kept until it has not been drawn for a while; this frame's figures and their joints' matrices,
// gathered by the renderer's gather stage; and the stream they are placed into on a thread of their own
// (`placing`) while the still station is drawn: the faces seen (those in the still shadow first), then
// those the sun's map takes. Owned by the renderer.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/render/Geometry.h"
#include "frontend/render/Stream.h"
#include "platform/BackgroundJob.h"
#include "platform/render/RigidSkin.h"

namespace render {

class FigureStream {
public:
    // A figure as last built.
    struct SkinCache {
        std::uint64_t version = 0;
        RigidSkin::Built built;
        SkinLook full, coarse;
        long long seen = 0;
        // The still shadow's answer for a sphere a little larger than the figure, kept while the figure
        // stays inside it and the shadow is the same.
        std::uint64_t shadeKey = 0;
        glm::vec3 shadeCentre{0.0f};
        float shadeRadius = -1.0f, shadeBehind = -1.0f;
    };
    // A figure drawn this frame: the version of it for its distance, where its joints' matrices start.
    struct Item {
        const SkinLook* look;
        std::size_t firstJoint, jointCount;
        float depth;
        bool casts, inShade;
    };

    // The job `placing` runs: every figure of `items` into `stream`, seen from `eye`.
    void Place();

    std::unordered_map<std::uint64_t, SkinCache> skins;  // by the skin's object slot and generation
    std::vector<Item> items;
    std::vector<glm::mat4> joints;
    glm::vec3 eye{0.0f}, sun{0.0f};
    Stream stream;
    std::size_t viewIndices = 0;    // the figures' faces seen,
    std::size_t shadedIndices = 0;  // ... those in the still shadow first

private:
    std::vector<std::uint32_t> placed_;  // a figure's vertices' places in the stream (or none yet)
    std::vector<std::uint32_t> kept_;    // ... and the faces of it kept
    std::vector<std::uint32_t> shadowFaces_;

public:
    // Last, so it stops before anything its job touches goes.
    BackgroundJob placing;
};

}  // namespace render
