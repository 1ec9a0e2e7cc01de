#pragma once
// The jointed figures' stream (RigidSkin.h: the customers), flat-shaded: each figure's looks as last
// built, kept until it has not been drawn for a while; this frame's figures and their joints' matrices,
// gathered by the renderer's gather stage; and the stream they are placed into on a thread of their own
// (`placing`) while the still station is drawn: the faces seen (those in the still shadow first), then
// those the sun's map takes, first from the figures that stand still. Owned by the renderer.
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
        // The figure as it was drawn last (its joints' placement, the version of it, whether it cast),
        // and how many frames in a row it has been drawn the same.
        std::vector<glm::mat4> lastJoints;
        const SkinLook* lastLook = nullptr;
        std::uint64_t lastVersion = 0;
        bool lastCasts = false;
        int stillFrames = 0;
        std::uint64_t placement = 0;  // a number of its own for each time it was drawn otherwise
    };
    // A figure drawn this frame: the version of it for its distance, where its joints' matrices start.
    struct Item {
        const SkinLook* look;
        std::size_t firstJoint, jointCount;
        float depth;
        bool casts, inShade;
        bool standing;  // casts into the map of what stands still (drawn the same for a while)
        std::uint64_t placement;
    };

    // The job `placing` runs: every figure of `items` into `stream`, seen from `eye`.
    void Place();

    std::unordered_map<std::uint64_t, SkinCache> skins;  // by the skin's object slot and generation
    std::vector<Item> items;
    std::vector<glm::mat4> joints;
    glm::vec3 eye{0.0f}, sun{0.0f};
    Stream stream;
    std::uint64_t placements = 0;     // the last SkinCache::placement given
    std::size_t viewIndices = 0;      // the figures' faces seen,
    std::size_t shadedIndices = 0;    // ... those in the still shadow first; then those cast into the
    std::size_t standingIndices = 0;  // sun's map by the standing figures, up to here, then by the others

private:
    std::vector<std::uint32_t> placed_;  // a figure's vertices' places in the stream (or none yet)
    std::vector<std::uint32_t> kept_;    // ... and the faces of it kept
    std::vector<std::uint32_t> shadowFaces_, standingFaces_;

public:
    // Last, so it stops before anything its job touches goes.
    BackgroundJob placing;
};

}  // namespace render
