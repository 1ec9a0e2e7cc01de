/*
 * Builds sounds by adding notes into a float buffer, then shaping that buffer and handing it over
 * as samples or a clip. Mixing applies no limit, so sums may pass 1 until Normalize scales them or
 * the export clamps them. Oscillators, noise and envelopes are pure functions of their arguments,
 * while Biquad carries its last two inputs and outputs from sample to sample, so its input must
 * arrive in order.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace synth {

namespace detail {
// The extra last entry closes the cycle: Sine interpolates between i and i + 1, so index 4095
// reads entry 4096.
const std::array<float, kSineTableSize + 1> kSineTable = [] {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i)
        t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * i / kSineTableSize));
    return t;
}();
}  // namespace detail

Track::Track(double seconds, bool loop, int rate)
    : rate_(rate), loop_(loop), samples_(FramesFor(seconds, rate), 0.0f) {}

std::size_t Track::FramesFor(double seconds, int rate) {
    // At least one sample, so a new loop has a non-zero length for Add's modulo.
    return static_cast<std::size_t>(std::max(1.0, seconds * rate));
}

void Track::Mix(const Track& source, double start, float gain) {
    const long first = Index(start);
    const long count = source.size();
    const float* in = source.samples_.data();
    // The common case, wholly inside, without the per-sample wrap test.
    if (first >= 0 && first + count <= size()) {
        float* out = samples_.data() + first;
        for (long n = 0; n < count; ++n)
            out[n] += gain * in[n];
        return;
    }
    // In a 1000-sample loop, 300 samples mixed at 900 fill 900 to 999, then 0 to 199.
    for (long n = 0; n < count; ++n)
        Add(first + n, gain * in[n]);
}

void Track::Normalize(float peak) {
    float loudest = 0.0f;
    for (float s : samples_)
        loudest = std::max(loudest, std::abs(s));
    // A silent track stays as it is; scaling would divide by zero.
    if (loudest <= 0.0f) return;
    const float k = peak / loudest;
    for (float& s : samples_)
        s *= k;
}

void Track::FadeEdges(double seconds) {
    // Capped at half the track so the two fades never overlap. With n = 4 the gains are 0, 0.25,
    // 0.5 and 0.75 inward from each end.
    const long n = std::min(size() / 2, Index(seconds));
    for (long i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        samples_[static_cast<size_t>(i)] *= g;
        samples_[static_cast<size_t>(size() - 1 - i)] *= g;
    }
}

void Track::LowPass(double cutoffHz) {
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / rate_);
    double y = 0.0;
    // A loop is run through twice so the filter state at its start is what its end left behind.
    const int passes = loop_ ? 2 : 1;
    for (int p = 0; p < passes; ++p) {
        for (float& s : samples_) {
            y += a * (s - y);
            // Only the last pass writes; storing the warm-up pass too would filter a loop twice.
            if (p == passes - 1) s = static_cast<float>(y);
        }
    }
}

std::vector<float> Track::TakeClamped() {
    std::vector<float> out = std::move(samples_);
    samples_.clear();
    for (float& s : out)
        s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

ClipRef Track::ToClip(std::string name) const {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate_;
    clip->samples = samples_;
    for (float& s : clip->samples)
        s = std::clamp(s, -1.0f, 1.0f);
    return clip;
}

// Phase 0 gives -1, 0.25 gives 0, 0.5 gives 1. Floor also handles negatives: -0.25 becomes 0.75,
// giving 0.
float Triangle(double phase) {
    const double p = phase - std::floor(phase);
    return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

float Noise(std::uint64_t n) {
    // SplitMix64's finaliser: well spread bits from consecutive integers.
    n += 0x9E3779B97F4A7C15ull;
    n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9ull;
    n = (n ^ (n >> 27)) * 0x94D049BB133111EBull;
    n ^= n >> 31;
    // The top 53 bits, divided by 2^52, span 0 to just under 2 before the shift down by 1.
    return static_cast<float>(static_cast<double>(n >> 11) / static_cast<double>(1ull << 52) - 1.0);
}

double Pluck(double t, double attack, double halfLife) {
    if (t < 0.0) return 0.0;
    // With a zero attack this branch is never taken, so nothing divides by zero.
    if (t < attack) return t / attack;
    return std::exp2(-(t - attack) / halfLife);
}

double Gate(double t, double attack, double release, double length) {
    if (t < 0.0 || t >= length) return 0.0;
    double g = 1.0;
    if (t < attack) g = t / attack;
    // The smaller ramp wins where attack and release overlap: with length 1 and both 0.6, t = 0.55
    // gives min(0.917, 0.75) = 0.75.
    if (t > length - release) g = std::min(g, (length - t) / release);
    return g;
}

void Biquad::Set(Kind kind, double freq, double q, int rate) {
    // Staying below half the sample rate keeps sin(w) positive, and so alpha for a positive q.
    freq = std::clamp(freq, 10.0, rate * 0.45);
    const double w = 2.0 * kPi * freq / rate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
        case Kind::LowPass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = (1 - cw) / 2;
            break;
        case Kind::HighPass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = (1 + cw) / 2;
            break;
        case Kind::BandPass:  // constant 0 dB peak
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    // Dividing through by a0 here spares Process a division per sample. The history is left alone,
    // so retuning continues from the running signal.
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
}

float Biquad::Process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // Older values shift first; otherwise x2_ and y2_ would receive the new sample.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

}  // namespace synth
