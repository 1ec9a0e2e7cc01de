#pragma once
// The game's only source of random numbers: one seeded generator with a platform-independent
// algorithm (the same seed gives the same game on every compiler and standard library), and a
// scripted source that tests install to decide draws. Main thread only.
#include <cstdint>
#include <vector>

class Random {
public:
    static void InitState(std::uint64_t seed);
    // Integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Float in [min, max] (inclusive); returns min when max <= min.
    static float Range(float min, float max);
    // Float in [0, 1].
    static float value();

    // Scripted draws: each following Range/value call takes the next value instead of drawing
    // (an int Range returns it truncated to int; it is not re-mapped or clamped). When the script
    // is used up, draws come from the generator again.
    static void Script(std::vector<double> draws);
    static void ClearScript();
    static std::size_t ScriptRemaining();
};
