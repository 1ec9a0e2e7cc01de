#pragma once
// What the world renderer did in its last frame, for the F3 statistics, the tests and the benchmarks:
// draws and triangles sent, renderers drawn and culled, and the time each stage of the frame took on
// the main thread (what it asked of the device, not the device's own time).
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int renderers = 0;  // mesh renderers drawn after culling
    int culled = 0;
    int movingCasters = 0;  // moving things drawn into the sun's map (not standing in the still shadow)
    // Milliseconds per stage: the frame context and gathering (with the still batch's rebuilds), the
    // sun's map, the opaque surfaces and the sky, the see-through surfaces and sprites.
    float gatherMs = 0.0f, shadowMs = 0.0f, opaqueMs = 0.0f, blendedMs = 0.0f;
};
