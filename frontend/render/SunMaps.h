#pragma once
// The sun's two shadow maps on the device: the still station's, drawn again only when it or the sun's
// view changes, and the one the moving casters are drawn into over a copy of it. `sampled` is the one
// this frame looks up; the keys say what each map holds now. Owned by the renderer; needs the context.
#include <cstdint>
#include <vector>

#include "frontend/Gl.h"

namespace render {

struct SunMaps {
    int size = 1024;                    // texels a side
    GLuint fbo = 0, map = 0;            // the still map with the moving casters added
    GLuint stillFbo = 0, stillMap = 0;  // the still batch's casters only
    GLuint sampled = 0;
    std::uint64_t stillKey = 0, key = 0;

    // False when the device cannot draw into a depth map (the world is then drawn without shadows).
    bool Create();
    void Destroy();
    // Forgets what the maps hold, so the next shadow stage draws both again.
    void Forget() { stillKey = key = 0; }
    // The depth of every texel of the map looked up this frame, row by row from the bottom, 0 nearest
    // the sun to 1 at the far plane.
    std::vector<float> ReadSampled() const;
};

}  // namespace render
