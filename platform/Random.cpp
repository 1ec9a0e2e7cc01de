#include "platform/Random.h"

#include <cmath>
#include <limits>

namespace {

// PCG32 (XSH RR): small, fast, and fully specified by its arithmetic, so a seed replays the same game
// on every compiler and standard library. The standard distributions are avoided for the same reason:
// their mapping from bits to numbers differs between libstdc++, libc++ and MSVC.
struct Pcg32 {
    std::uint64_t state = 0;
    std::uint64_t increment = 1;  // must be odd

    std::uint32_t Next() {
        const std::uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<std::uint32_t>(old >> 59u);
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }
};

constexpr std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Seeds close together (0, 1, 2 ...) are spread through splitmix64 so they give unrelated streams.
Pcg32 Seeded(std::uint64_t seed) {
    std::uint64_t mix = seed;
    Pcg32 generator;
    generator.state = SplitMix64(mix);
    generator.increment = SplitMix64(mix) | 1u;
    generator.Next();
    return generator;
}

// A game that never seeds still plays the same way every time, so a bug seen once can be replayed.
constexpr std::uint64_t kDefaultSeed = 0x526F616473746F70ULL;

struct State {
    Pcg32 generator = Seeded(kDefaultSeed);
    std::vector<double> script;
    std::size_t scriptNext = 0;
};

State& S() {
    static State state;
    return state;
}

// The next scripted draw, if a test installed one. Scripted draws leave the generator untouched, so
// scripting one decision doesn't shift every random draw after it.
bool TakeScripted(double& draw) {
    State& s = S();
    if (s.scriptNext >= s.script.size()) return false;
    draw = s.script[s.scriptNext++];
    if (s.scriptNext == s.script.size()) {
        s.script.clear();
        s.scriptNext = 0;
    }
    return true;
}

// A scripted value far outside int (or NaN) would be undefined behaviour to convert; saturate instead.
int TruncateToInt(double draw) {
    if (std::isnan(draw)) return 0;
    if (draw <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (draw >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(draw);
}

// 24 random bits over 2^24 - 1 steps: every float step between 0 and 1 inclusive is equally likely,
// and both ends can come up.
double UnitInclusive() {
    constexpr double kSteps = static_cast<double>((1u << 24) - 1u);
    return static_cast<double>(S().generator.Next() >> 8) / kSteps;
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
    S().generator = Seeded(seed);
}

int Random::Range(int min, int max) {
    double scripted;
    if (TakeScripted(scripted)) return TruncateToInt(scripted);
    if (max <= min) return min;

    // Lemire's multiply-and-reject: unbiased for every span, including the full int range.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    std::uint64_t product = static_cast<std::uint64_t>(S().generator.Next()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(S().generator.Next()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

float Random::Range(float min, float max) {
    double scripted;
    if (TakeScripted(scripted)) return static_cast<float>(scripted);
    if (!(max > min)) return min;
    // Worked in double so a span like -FLT_MAX..FLT_MAX doesn't overflow; rounding to float can still
    // land a hair outside, hence the clamp.
    const double t = UnitInclusive();
    const auto result = static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * t);
    return result < min ? min : (result > max ? max : result);
}

float Random::value() {
    double scripted;
    if (TakeScripted(scripted)) return static_cast<float>(scripted);
    return static_cast<float>(UnitInclusive());
}

void Random::Script(std::vector<double> draws) {
    State& s = S();
    s.script = std::move(draws);
    s.scriptNext = 0;
}

void Random::ClearScript() {
    State& s = S();
    s.script.clear();
    s.scriptNext = 0;
}

std::size_t Random::ScriptRemaining() {
    const State& s = S();
    return s.script.size() - s.scriptNext;
}
