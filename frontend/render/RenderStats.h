#pragma once
// What the world renderer did in its last frame, for the F3 statistics, the tests and the benchmarks:
// draws and triangles sent, renderers drawn and culled, and the time each stage of the frame took on
// the main thread (what it asked of the device, not the device's own time).
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int renderers = 0;  // mesh renderers drawn after culling
    int culled = 0;
    int movingCasters = 0;    // moving things that cast into the sun's map (where it reaches, out of the
                              // still shadow)
    int castersDrawn = 0;     // ... drawn into it this frame: each once, none when last frame's map is kept
    int stationRebuilds = 0;  // the station's still batch built again this frame (StillBatch.h)
    int settledRebuilds = 0;  // ... the small one of what was spawned or moved
    // Milliseconds per stage: the frame context and gathering (with the still batch's rebuilds), the
    // sun's map, the opaque surfaces and the sky, the see-through surfaces and sprites.
    float gatherMs = 0.0f, shadowMs = 0.0f, opaqueMs = 0.0f, blendedMs = 0.0f;
};
