#pragma once
// The sun's three shadow maps on the device, each drawn over a copy of the one before: the still
// station's, drawn again only when it or the sun's view changes; what stands still over it (the small
// still batch's casters), drawn again only when one of those changes; and what moves over that, drawn
// in each frame something moving has moved. `sampled` is the one this frame looks up; the keys say what
// each map holds now. Owned by the renderer; needs the context.
#include <cstdint>
#include <vector>

#include "frontend/Gl.h"

namespace render {

struct SunMaps {
    int size = 1024;                          // texels a side
    GLuint stillFbo = 0, stillMap = 0;        // the station's batch's casters only
    GLuint standingFbo = 0, standingMap = 0;  // the still map with what stands still added
    GLuint fbo = 0, map = 0;                  // ... with the moving casters added
    GLuint sampled = 0;
    std::uint64_t stillKey = 0, standingKey = 0, key = 0;

    // False when the device cannot draw into a depth map (the world is then drawn without shadows).
    bool Create();
    void Destroy();
    // Forgets what the maps hold, so the next shadow stage draws them all again.
    void Forget() { stillKey = standingKey = key = 0; }
    // The framebuffer that draws into `texture`, one of the maps.
    GLuint FramebufferOf(GLuint texture) const {
        return texture == map ? fbo : texture == standingMap ? standingFbo : stillFbo;
    }
    // The depth of every texel of the map looked up this frame, row by row from the bottom, 0 nearest
    // the sun to 1 at the far plane.
    std::vector<float> ReadSampled() const;
};

}  // namespace render
