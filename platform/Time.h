#pragma once
// The frame clock, read by behaviours. Set by the runtime at the start of each frame.
// Headless runs use a fixed step, so every run with the same seed and step is the same run.
class Time {
public:
    static float deltaTime();          // scaled step of this frame, seconds
    static float unscaledDeltaTime();  // real step of this frame (clamped to 1/10 s)
    static float time();               // game seconds since start (scaled)
    static double timeAsDouble();
    static double realtimeSinceStartup();  // real seconds since start (not scaled, not clamped)
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are taken as 0
    static float fixedDeltaTime();          // the physics step, 1/50 s
    static long long frameCount();
};
