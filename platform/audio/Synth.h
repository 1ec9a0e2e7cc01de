#pragma once
// A small sound synthesizer for clips made in code: a mix buffer to render notes into,
// table oscillators, a fixed noise signal and the usual filters. It knows nothing of the game; the
// game's own sounds are designed from these pieces (core/SoundBank). Everything here is deterministic:
// the same code makes the same samples on every run and device.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"

namespace synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// A mono buffer that notes are mixed into. A looping track wraps everything written past its end back
// to its start, so note tails ring on across the loop point and the loop has no audible seam.
class Track {
public:
    explicit Track(double seconds, bool loop = false, int rate = kSampleRate);
    // How many samples a track of that length holds (known before making it).
    static std::size_t FramesFor(double seconds, int rate = kSampleRate);

    int rate() const { return rate_; }
    bool loop() const { return loop_; }
    long size() const { return static_cast<long>(samples_.size()); }
    double seconds() const { return static_cast<double>(samples_.size()) / rate_; }
    long Index(double seconds) const { return static_cast<long>(seconds * rate_ + 0.5); }

    // Adds into sample i; outside a one-shot's length it is dropped, a loop wraps it.
    void Add(long i, float v) {
        const long n = size();
        if (i < 0 || i >= n) {
            if (!loop_) return;
            i %= n;
            if (i < 0) i += n;
        }
        samples_[static_cast<size_t>(i)] += v;
    }
    // Mixes a copy of another track in at `start`, scaled by `gain` (a sampler playing a note).
    void Mix(const Track& source, double start, float gain);
    const std::vector<float>& samples() const { return samples_; }

    // Renders fn(t) for t = 0 .. duration seconds (t relative to `start`) and mixes it in.
    template <class F>
    void Render(double start, double duration, F&& fn) {
        const long first = Index(start);
        const long count = static_cast<long>(duration * rate_);
        const double dt = 1.0 / rate_;
        for (long n = 0; n < count; ++n)
            Add(first + n, static_cast<float>(fn(n * dt)));
    }

    // Scales the whole track so its loudest sample reaches `peak`.
    void Normalize(float peak);
    // Short fades at both ends of a one-shot so it starts and stops without a click.
    void FadeEdges(double seconds);
    // A gentle one-pole low-pass over the whole track (a loop is filtered around its seam).
    void LowPass(double cutoffHz);
    ClipRef ToClip(std::string name) const;
    // The samples clamped to -1..1, moved out (the track is empty afterwards).
    std::vector<float> TakeClamped();

private:
    int rate_;
    bool loop_;
    std::vector<float> samples_;
};

namespace detail {
inline constexpr int kSineTableSize = 4096;
extern const std::array<float, kSineTableSize + 1> kSineTable;
}  // namespace detail

// Oscillators; phase in cycles (any real number). Sine is a table look-up, inline: the clips call it
// millions of times while the game starts.
inline float Sine(double phase) {
    const double p = (phase - std::floor(phase)) * detail::kSineTableSize;
    const int i = static_cast<int>(p);
    const float f = static_cast<float>(p - i);
    const float a = detail::kSineTable[static_cast<size_t>(i)];
    return a + (detail::kSineTable[static_cast<size_t>(i) + 1] - a) * f;
}
float Triangle(double phase);
// A fixed white-noise signal in [-1, 1], one value per integer; a hash, not a random draw.
float Noise(std::uint64_t n);

// Envelopes, t in seconds from the note's start.
// Linear attack, then exponential decay with the given half-life.
double Pluck(double t, double attack, double halfLife);
// Linear attack, hold at 1, linear release ending at `length`.
double Gate(double t, double attack, double release, double length);

// A biquad filter (the audio-EQ cookbook forms). Coefficients can be reset while running, so a
// formant or a sweep can move.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad() = default;
    Biquad(Kind kind, double freq, double q, int rate = kSampleRate) { Set(kind, freq, q, rate); }
    void Set(Kind kind, double freq, double q, int rate = kSampleRate);
    float Process(float x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace synth
