#include "core/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/AudioController.h"
#include "platform/audio/Synth.h"

using synth::Biquad;
using synth::Track;

namespace {

constexpr double kTau = 2.0 * synth::kPi;

double MidiHz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

// A deterministic pick in [0, 1) for the n-th choice of a seeded sequence (humanising, patterns).
double Pick(std::uint64_t seed, std::uint64_t n) {
    return 0.5 * (synth::Noise(seed * 7919u + n) + 1.0f);
}

// ------------------------------------------------------------------ building blocks

// A struck, decaying partial: the bells, coins and metal.
void Partial(Track& tr, double start, double hz, double amp, double halfLife, double length,
             double attack = 0.002) {
    const double k = std::exp2(-1.0 / (halfLife * tr.rate()));
    const long first = tr.Index(start);
    const long count = static_cast<long>(length * tr.rate());
    const long attackN = std::max(1L, static_cast<long>(attack * tr.rate()));
    double env = 1.0, phase = 0.0;
    const double step = hz / tr.rate();
    for (long n = 0; n < count; ++n) {
        const double a = n < attackN ? static_cast<double>(n) / attackN : (env *= k);
        tr.Add(first + n, static_cast<float>(amp * a * synth::Sine(phase)));
        phase += step;
    }
}

// A filtered noise burst: clicks, fricatives, puffs, rattles and the whoosh.
template <class Shape>
void NoiseBurst(Track& tr, double start, double length, Biquad filter, double amp, std::uint64_t seed,
                Shape shape) {
    const long first = tr.Index(start);
    const long count = static_cast<long>(length * tr.rate());
    const double dt = 1.0 / tr.rate();
    for (long n = 0; n < count; ++n) {
        const float x = synth::Noise(seed * 1000003u + static_cast<std::uint64_t>(n));
        tr.Add(first + n, static_cast<float>(amp * shape(n * dt)) * filter.Process(x));
    }
}

void Click(Track& tr, double start, double amp, double hz, std::uint64_t seed) {
    NoiseBurst(tr, start, 0.012, Biquad(Biquad::Kind::BandPass, hz, 1.2), amp, seed,
               [](double t) { return synth::Pluck(t, 0.0005, 0.0025); });
}

// A thump: a sine falling in pitch, as a heavy thing landing.
void Thump(Track& tr, double start, double fromHz, double toHz, double amp, double halfLife) {
    const long first = tr.Index(start);
    const long count = static_cast<long>(halfLife * 8 * tr.rate());
    double phase = 0.0;
    for (long n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / tr.rate();
        const double hz = toHz + (fromHz - toHz) * std::exp2(-t / (halfLife * 0.6));
        phase += hz / tr.rate();
        tr.Add(first + n, static_cast<float>(amp * synth::Pluck(t, 0.002, halfLife) * synth::Sine(phase)));
    }
}

// A brass-like note: a band-limited sawtooth whose brightness opens with the attack.
void Brass(Track& tr, double start, double hz, double length, double amp) {
    const long first = tr.Index(start);
    const long count = static_cast<long>((length + 0.25) * tr.rate());
    const int harmonics = std::max(1, std::min(8, static_cast<int>(5000.0 / hz)));
    double phase = 0.0;
    for (long n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / tr.rate();
        const double env = synth::Gate(t, 0.03, 0.22, length + 0.25) * (0.85 + 0.15 * std::exp(-t * 6.0));
        const double bright = 0.35 + 0.5 * std::min(1.0, t / 0.08);
        const double vib = 1.0 + 0.004 * synth::Sine(5.2 * t) * std::min(1.0, t / 0.3);
        phase += hz * vib / tr.rate();
        double s = 0.0, fall = 1.0;
        for (int k = 1; k <= harmonics; ++k) {
            s += fall / k * synth::Sine(phase * k);
            fall *= bright;
        }
        tr.Add(first + n, static_cast<float>(amp * env * s));
    }
}

// ------------------------------------------------------------------ voices
// A formant voice: a glottal pulse train through three vowel resonances, gliding from one vowel to
// another while the pitch follows a contour. Enough to read as a person's "ugh, no!", "hmph" or
// "thank you" in a few hundred milliseconds, and male or female by pitch and vocal-tract length.

struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kAh{730, 1090, 2440};
constexpr Vowel kUh{640, 1190, 2390};
constexpr Vowel kOh{570, 840, 2410};
constexpr Vowel kOo{300, 870, 2240};
constexpr Vowel kEe{270, 2290, 3010};
constexpr Vowel kAe{660, 1720, 2410};
constexpr Vowel kHum{250, 1100, 2300};  // a nasal murmur: "m", "n", "ng"

struct Speaker {
    double pitch;        // Hz
    double tract;        // formant scale: shorter tracts resonate higher
    std::uint64_t seed;  // the noise of breath and jitter
};
constexpr Speaker kMale{118.0, 1.0, 11};
constexpr Speaker kFemale{212.0, 1.17, 23};

struct Syllable {
    double start, length;
    Vowel from, to;
    double pitchFrom, pitchPeak, pitchTo;  // multiples of the speaker's pitch
    double loudness = 1.0;
    double breath = 0.06;  // share of aspiration noise
    bool nasal = false;
    double rough = 0.0;  // a growl: amplitude flutter of an angry voice
    double attack = 0.02, release = 0.06;
};

// The derivative of a Rosenberg glottal pulse over one period: the buzz a voice starts from.
double Glottis(double p) {
    if (p < 0.4) return 0.5 * (1.0 - std::cos(synth::kPi * p / 0.4));
    if (p < 0.56) return std::cos(0.5 * synth::kPi * (p - 0.4) / 0.16);
    return 0.0;
}

void Speak(Track& tr, const Speaker& who, const Syllable& s) {
    const long first = tr.Index(s.start);
    const long count = static_cast<long>(s.length * tr.rate());
    std::array<Biquad, 3> formant{};
    const std::array<double, 3> gain =
        s.nasal ? std::array<double, 3>{1.0, 0.12, 0.05} : std::array<double, 3>{1.0, 0.7, 0.35};
    const std::array<double, 3> width{90.0, 110.0, 170.0};
    double phase = 0.0, lastPulse = 0.0;
    for (long n = 0; n < count; ++n) {
        const double u = static_cast<double>(n) / count;
        if (n % 32 == 0) {
            const double e = u * u * (3.0 - 2.0 * u);  // ease the vowel glide
            const double f[3] = {s.from.f1 + (s.to.f1 - s.from.f1) * e, s.from.f2 + (s.to.f2 - s.from.f2) * e,
                                 s.from.f3 + (s.to.f3 - s.from.f3) * e};
            for (int k = 0; k < 3; ++k)
                formant[static_cast<size_t>(k)].Set(Biquad::Kind::BandPass, f[k] * who.tract,
                                                    f[k] * who.tract / width[static_cast<size_t>(k)]);
        }
        const double t = static_cast<double>(n) / tr.rate();
        // Pitch: a quadratic through start, peak (middle) and end, with a little vibrato and jitter.
        const double contour = (1 - u) * (1 - u) * s.pitchFrom +
                               2 * u * (1 - u) * (2 * s.pitchPeak - 0.5 * (s.pitchFrom + s.pitchTo)) +
                               u * u * s.pitchTo;
        const double jitter =
            1.0 + 0.012 * synth::Noise(who.seed * 31u + static_cast<std::uint64_t>(n / 400));
        const double hz = who.pitch * contour * jitter * (1.0 + 0.01 * synth::Sine(5.5 * t));
        phase += hz / tr.rate();
        const double p = phase - std::floor(phase);
        const double pulse = Glottis(p);
        double source = (pulse - lastPulse) * tr.rate() / hz * 0.15;
        lastPulse = pulse;
        source += s.breath * synth::Noise(who.seed * 977u + static_cast<std::uint64_t>(first + n));
        double out = 0.0;
        for (int k = 0; k < 3; ++k)
            out += gain[static_cast<size_t>(k)] *
                   formant[static_cast<size_t>(k)].Process(static_cast<float>(source));
        double env = synth::Gate(t, s.attack, s.release, s.length) * s.loudness;
        if (s.rough > 0) env *= 1.0 - s.rough * (0.5 + 0.5 * std::sin(kTau * 31.0 * t));
        tr.Add(first + n, static_cast<float>(env * out));
    }
}

// Unvoiced sounds of speech: "th", "k", "ph", "h".
void Fricative(Track& tr, double start, double length, double hz, double q, double amp, std::uint64_t seed) {
    NoiseBurst(tr, start, length, Biquad(Biquad::Kind::BandPass, hz, q), amp, seed,
               [length](double t) { return synth::Gate(t, std::min(0.01, length / 3), length / 2, length); });
}

// "Ugh, no!": loud, rough and falling.
void Angry(Track& tr, const Speaker& w) {
    Speak(tr, w, {0.02, 0.25, kUh, kAh, 1.45, 1.65, 1.2, 1.0, 0.08, false, 0.3, 0.012, 0.03});
    Speak(tr, w, {0.33, 0.07, kHum, kHum, 1.4, 1.4, 1.38, 0.55, 0.03, true, 0.0, 0.01, 0.01});
    Speak(tr, w, {0.39, 0.40, kOh, kOo, 1.4, 1.3, 0.8, 1.0, 0.08, false, 0.3, 0.01, 0.12});
    tr.Normalize(0.8f);
    tr.FadeEdges(0.003);
}

// "Hmph! ...haah": a huff through the nose, a puff, and a low, breathy, falling sigh.
void Insulted(Track& tr, const Speaker& w) {
    Fricative(tr, 0.0, 0.07, 1200, 0.7, 0.25, w.seed + 1);
    Speak(tr, w, {0.05, 0.32, kHum, kHum, 1.25, 1.15, 0.85, 0.8, 0.1, true, 0.0, 0.02, 0.05});
    Fricative(tr, 0.37, 0.11, 1500, 0.8, 0.45, w.seed + 2);
    Speak(tr, w, {0.62, 0.6, kAh, kUh, 0.98, 0.92, 0.72, 0.45, 0.45, false, 0.0, 0.08, 0.3});
    tr.Normalize(0.75f);
    tr.FadeEdges(0.003);
}

// "Thank you!": bright, rising into the first syllable and gently falling on the second.
void Thanks(Track& tr, const Speaker& w) {
    Fricative(tr, 0.0, 0.07, 5500, 1.2, 0.22, w.seed + 3);
    Speak(tr, w, {0.06, 0.17, kAe, kAe, 1.25, 1.4, 1.45, 0.95, 0.05, false, 0.0, 0.015, 0.02});
    Speak(tr, w, {0.23, 0.05, kHum, kHum, 1.45, 1.45, 1.45, 0.5, 0.03, true, 0.0, 0.005, 0.015});
    Fricative(tr, 0.29, 0.025, 2600, 2.0, 0.5, w.seed + 4);
    Speak(tr, w, {0.33, 0.38, kEe, kOo, 1.58, 1.48, 1.05, 0.95, 0.05, false, 0.0, 0.02, 0.14});
    tr.Normalize(0.75f);
    tr.FadeEdges(0.003);
}

// ------------------------------------------------------------------ the effects

void Finish(Track& tr, float peak) {
    tr.Normalize(peak);
    tr.FadeEdges(0.002);
}

void SoftBlip(Track& tr) {
    Partial(tr, 0.0, 880, 0.5, 0.03, 0.15, 0.003);
    Finish(tr, 0.4f);
}

// A hinge creaking under a swinging leaf (stick-slip pulses ringing the wood), the air it moves, and
// the leaf settling against its stop.
void DoorSwing(Track& tr) {
    std::array<Biquad, 2> wood{Biquad(Biquad::Kind::BandPass, 950, 9),
                               Biquad(Biquad::Kind::BandPass, 2150, 12)};
    const long count = tr.Index(0.78);
    double phase = 0.0;
    for (long n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / tr.rate();
        const double u = t / 0.78;
        const double hz = 45.0 + 110.0 * std::sin(synth::kPi * std::min(1.0, u * 1.2));
        const double before = phase;
        phase += hz / tr.rate();
        float x = 0.0f;
        if (std::floor(phase) != std::floor(before))
            x = static_cast<float>(0.6 + 0.4 * synth::Noise(static_cast<std::uint64_t>(phase)));
        const double env = synth::Gate(t, 0.05, 0.15, 0.78);
        tr.Add(n, static_cast<float>(env * (1.0 * wood[0].Process(x) + 0.6 * wood[1].Process(x))));
    }
    NoiseBurst(tr, 0.05, 0.7, Biquad(Biquad::Kind::LowPass, 500, 0.7), 0.05, 101,
               [](double t) { return synth::Gate(t, 0.3, 0.3, 0.7); });
    Thump(tr, 0.8, 120, 70, 0.5, 0.045);
    Click(tr, 0.8, 0.25, 900, 102);
    Finish(tr, 0.7f);
}

// "Ta-ta-ta-taaa, ta-taaa!" on two brass voices, a cymbal swell under the last chord.
void Fanfare(Track& tr) {
    struct Note {
        double at, length, midi;
    };
    const Note lead[] = {{0.0, 0.11, 67},  {0.13, 0.11, 67}, {0.26, 0.11, 67},
                         {0.40, 0.34, 72}, {0.78, 0.14, 76}, {0.95, 1.05, 79}};
    const Note second[] = {{0.40, 0.34, 64}, {0.78, 0.14, 67}, {0.95, 1.05, 72}, {0.95, 1.05, 76}};
    for (const Note& n : lead)
        Brass(tr, n.at, MidiHz(n.midi), n.length, 0.5);
    for (const Note& n : second)
        Brass(tr, n.at, MidiHz(n.midi), n.length, 0.3);
    Brass(tr, 0.95, MidiHz(48), 1.05, 0.35);
    NoiseBurst(tr, 0.9, 1.5, Biquad(Biquad::Kind::HighPass, 5000, 0.7), 0.12, 201,
               [](double t) { return synth::Pluck(t, 0.08, 0.35); });
    Thump(tr, 0.95, 90, 60, 0.4, 0.15);
    Finish(tr, 0.8f);
}

// The desk bell on the counter: a bright strike and the slightly beating modes of a small dome.
void CounterBell(Track& tr) {
    Click(tr, 0.0, 0.3, 4000, 301);
    const double f = 1568.0;
    Partial(tr, 0.0, f, 0.6, 0.42, 1.6);
    Partial(tr, 0.0, f * 1.003, 0.35, 0.38, 1.6);
    Partial(tr, 0.0, f * 2.32, 0.3, 0.2, 1.2);
    Partial(tr, 0.0, f * 4.25, 0.16, 0.09, 0.6);
    Partial(tr, 0.0, f * 6.63, 0.08, 0.05, 0.4);
    Finish(tr, 0.7f);
}

void Chime(Track& tr) {
    Partial(tr, 0.0, 1047, 0.4, 0.18, 0.8);
    Partial(tr, 0.12, 1319, 0.4, 0.22, 0.68);
    Finish(tr, 0.5f);
}

// A cash register: the key's clack, the drawer rolling out, the bell ringing over it.
void Till(Track& tr) {
    Click(tr, 0.0, 0.6, 3000, 401);
    NoiseBurst(tr, 0.0, 0.06, Biquad(Biquad::Kind::BandPass, 420, 1.5), 0.8, 402,
               [](double t) { return synth::Pluck(t, 0.001, 0.012); });
    NoiseBurst(tr, 0.1, 0.24, Biquad(Biquad::Kind::BandPass, 700, 1.2), 0.35, 403, [](double t) {
        return synth::Gate(t, 0.02, 0.08, 0.24) * (0.6 + 0.4 * std::sin(kTau * 55.0 * t));
    });
    Click(tr, 0.34, 0.5, 1800, 404);
    const double f = 2637.0;
    Partial(tr, 0.12, f, 0.5, 0.3, 1.1);
    Partial(tr, 0.12, f * 1.004, 0.3, 0.28, 1.1);
    Partial(tr, 0.12, f * 2.1, 0.18, 0.12, 0.6);
    Partial(tr, 0.12, 3520.0, 0.25, 0.25, 1.0);
    Finish(tr, 0.75f);
}

void Pop(Track& tr) {
    Thump(tr, 0.0, 320, 150, 0.6, 0.015);
    Finish(tr, 0.5f);
}

// A product picked in the market: a soft rising "bloop" with a tick.
void MarketPick(Track& tr) {
    double phase = 0.0;
    tr.Render(0.0, 0.16, [&](double t) {
        phase += (520.0 + 480.0 * std::min(1.0, t / 0.05)) / tr.rate();
        return 0.5 * synth::Pluck(t, 0.004, 0.035) * synth::Sine(phase);
    });
    Click(tr, 0.0, 0.12, 3500, 501);
    Finish(tr, 0.5f);
}

// Air sweeping past: noise through a band that climbs and falls, with a low rush under it.
void LoadingWhoosh(Track& tr) {
    Biquad band(Biquad::Kind::BandPass, 300, 1.6);
    Biquad rush(Biquad::Kind::LowPass, 260, 0.7);
    const double length = 1.2;
    const long count = tr.Index(length);
    for (long n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / tr.rate();
        if (n % 32 == 0) {
            const double u = t / length;
            band.Set(Biquad::Kind::BandPass, 300.0 * std::pow(12.0, std::sin(synth::kPi * std::pow(u, 0.8))),
                     1.6);
        }
        const float x = synth::Noise(601000 + static_cast<std::uint64_t>(n));
        const double env = std::sin(synth::kPi * std::pow(t / length, 0.7));
        tr.Add(n, static_cast<float>(env * env * (band.Process(x) + 0.6 * rush.Process(x))));
    }
    Finish(tr, 0.65f);
}

// A newly unlocked counter: a rising shimmer of glassy notes over a swelling chord.
void UnlockReveal(Track& tr) {
    const double notes[] = {72, 76, 79, 84, 86, 88, 91, 96};
    for (int i = 0; i < 8; ++i) {
        const double at = 0.1 + i * 0.09;
        Partial(tr, at, MidiHz(notes[i]), 0.3, 0.35, 1.6);
        Partial(tr, at, MidiHz(notes[i]) * 4.0, 0.05, 0.08, 0.5);
    }
    for (double midi : {60.0, 64.0, 67.0, 72.0}) {
        double phase = 0.0;
        const double hz = MidiHz(midi);
        tr.Render(0.0, 2.3, [&](double t) {
            phase += hz / tr.rate();
            const double env = synth::Gate(t, 1.0, 1.0, 2.3);
            return 0.12 * env * (synth::Triangle(phase) + 0.3 * synth::Sine(2 * phase));
        });
    }
    Finish(tr, 0.7f);
}

// A panel button: a crisp tick with a small body.
void PanelClick(Track& tr) {
    Click(tr, 0.0, 0.5, 5000, 701);
    Partial(tr, 0.0, 1800, 0.35, 0.006, 0.05, 0.0005);
    Partial(tr, 0.0, 620, 0.3, 0.012, 0.06, 0.0005);
    Finish(tr, 0.45f);
}

// The nozzle lifted from the pump: a heavy clack of metal, the hollow ring of the spout, and the
// holster's latch letting go.
void NozzleClunk(Track& tr) {
    Click(tr, 0.0, 0.7, 2500, 801);
    Thump(tr, 0.0, 180, 110, 0.7, 0.03);
    Partial(tr, 0.0, 523, 0.35, 0.07, 0.5);
    Partial(tr, 0.0, 1390, 0.25, 0.05, 0.4);
    Partial(tr, 0.0, 2780, 0.15, 0.03, 0.3);
    Click(tr, 0.09, 0.35, 3200, 802);
    Partial(tr, 0.09, 1910, 0.12, 0.03, 0.2);
    Finish(tr, 0.75f);
}

// Coins dropping into the cash: two quick bright notes, the second left to ring.
void CashCoin(Track& tr) {
    Partial(tr, 0.0, 988, 0.35, 0.03, 0.08, 0.001);
    Partial(tr, 0.0, 988 * 3, 0.08, 0.02, 0.06, 0.001);
    Partial(tr, 0.07, 1319, 0.4, 0.11, 0.43, 0.001);
    Partial(tr, 0.07, 1319 * 3, 0.09, 0.05, 0.3, 0.001);
    Partial(tr, 0.07, 1319 * 2.76, 0.05, 0.04, 0.2, 0.001);
    Finish(tr, 0.55f);
}

// A bag of litter hitting the bottom of the bin: a dull low thud and the plastic rattling after.
void BinThud(Track& tr) {
    Thump(tr, 0.0, 95, 52, 0.9, 0.06);
    NoiseBurst(tr, 0.0, 0.2, Biquad(Biquad::Kind::LowPass, 500, 0.7), 0.8, 901,
               [](double t) { return synth::Pluck(t, 0.001, 0.03); });
    for (double at : {0.0, 0.07, 0.13})
        NoiseBurst(tr, at, 0.06, Biquad(Biquad::Kind::BandPass, 1300, 2.0), at == 0.0 ? 0.3 : 0.15,
                   902 + static_cast<std::uint64_t>(at * 100),
                   [](double t) { return synth::Pluck(t, 0.001, 0.012); });
    Finish(tr, 0.8f);
}

// ------------------------------------------------------------------ the music
// 80 beats a minute, 32 bars: the same eight-chord progression twice, two bars a chord, under a
// mallet melody that differs between the halves. The parts are soft and rounded (no bright leads, no
// busy drums) so the loop can sit under the game for an hour.

struct Chord {
    int bass;
    std::array<int, 4> voicing;
};
constexpr std::array<Chord, 8> kProgression{{
    {41, {53, 57, 60, 64}},  // Fmaj7
    {38, {53, 57, 60, 62}},  // Dm7
    {46, {53, 57, 58, 62}},  // Bbmaj7
    {36, {53, 55, 58, 60}},  // C7sus4
    {45, {52, 55, 57, 60}},  // Am7
    {38, {53, 57, 60, 64}},  // Dm9
    {43, {53, 55, 58, 62}},  // Gm7
    {36, {52, 55, 58, 62}},  // C9
}};
constexpr double kBeat = 0.75;
constexpr int kBars = 32;

// An electric piano: a sine modulated by itself, the bite of the modulation fading with the note.
void Piano(Track& tr, double start, double hz, double length, double amp) {
    const long first = tr.Index(start);
    const double total = length + 0.5;
    const long count = static_cast<long>(total * tr.rate());
    const double kEnv = std::exp2(-1.0 / (0.9 * tr.rate()));
    const double kIndex = std::exp2(-1.0 / (0.18 * tr.rate()));
    double env = 1.0, index = 1.2, phase = 0.0;
    const double step = hz / tr.rate();
    const long releaseStart = static_cast<long>(length * tr.rate());
    const long releaseN = count - releaseStart;
    for (long n = 0; n < count; ++n) {
        env *= kEnv;
        index = 0.15 + (index - 0.15) * kIndex;
        double g = env;
        if (n < 220) g *= static_cast<double>(n) / 220.0;
        if (n > releaseStart) g *= 1.0 - static_cast<double>(n - releaseStart) / releaseN;
        const double mod = index * synth::Sine(phase);
        tr.Add(first + n, static_cast<float>(amp * g * synth::Sine(phase + mod / kTau)));
        phase += step;
    }
}

void Bass(Track& tr, double start, double hz, double length, double amp) {
    double phase = 0.0;
    tr.Render(start, length + 0.1, [&](double t) {
        phase += hz / tr.rate();
        const double env = synth::Pluck(t, 0.012, 0.6) * synth::Gate(t, 0.001, 0.1, length + 0.1);
        return amp * env *
               (synth::Sine(phase) + 0.25 * synth::Sine(2 * phase) + 0.08 * synth::Sine(3 * phase));
    });
}

void Mallet(Track& tr, double start, double hz, double amp) {
    Partial(tr, start, hz, amp, 0.25, 1.0, 0.003);
    Partial(tr, start, hz * 4.0, amp * 0.12, 0.04, 0.3, 0.001);
    Partial(tr, start, hz * 10.0, amp * 0.03, 0.01, 0.08, 0.0005);
}

// Each distinct note is rendered once and mixed in wherever it plays, as a sampler plays its
// recordings: the loop is made in a fraction of the time its thousand-odd notes would take.
class NoteCache {
public:
    template <class Render>
    const Track& Get(std::uint64_t key, double seconds, Render&& render) {
        auto it = notes_.find(key);
        if (it == notes_.end()) {
            it = notes_.emplace(key, Track(seconds)).first;
            render(it->second);
        }
        return it->second;
    }

private:
    std::map<std::uint64_t, Track> notes_;
};

void StationLoop(Track& tr) {
    NoteCache notes;
    const double bar = 4 * kBeat;
    auto piano = [&](int midi, double beats) -> const Track& {
        const std::uint64_t key = (beats > 1.5 ? 1000u : 2000u) + static_cast<std::uint64_t>(midi);
        return notes.Get(key, beats * kBeat + 0.51,
                         [&](Track& n) { Piano(n, 0.0, MidiHz(midi), beats * kBeat, 1.0); });
    };
    auto bass = [&](int midi, double beats) -> const Track& {
        const std::uint64_t key =
            3000u + static_cast<std::uint64_t>(beats * 10) * 100u + static_cast<std::uint64_t>(midi);
        return notes.Get(key, beats * kBeat + 0.11,
                         [&](Track& n) { Bass(n, 0.0, MidiHz(midi), beats * kBeat, 1.0); });
    };
    auto mallet = [&](int midi) -> const Track& {
        return notes.Get(9000u + static_cast<std::uint64_t>(midi), 1.01,
                         [&](Track& n) { Mallet(n, 0.0, MidiHz(midi), 1.0); });
    };
    const Track& kick = notes.Get(1, 0.57, [](Track& n) { Thump(n, 0.0, 110, 48, 1.0, 0.07); });
    auto rim = [&](int variant) -> const Track& {
        return notes.Get(10u + static_cast<std::uint64_t>(variant), 0.05, [variant](Track& n) {
            NoiseBurst(n, 0.0, 0.05, Biquad(Biquad::Kind::BandPass, 1900, 2.0), 1.0,
                       static_cast<std::uint64_t>(variant),
                       [](double t) { return synth::Pluck(t, 0.001, 0.01); });
        });
    };
    auto shaker = [&](int variant) -> const Track& {
        return notes.Get(20u + static_cast<std::uint64_t>(variant), 0.06, [variant](Track& n) {
            NoiseBurst(n, 0.0, 0.06, Biquad(Biquad::Kind::BandPass, 7500, 1.0), 1.0,
                       static_cast<std::uint64_t>(5000 + variant),
                       [](double t) { return synth::Pluck(t, 0.004, 0.012); });
        });
    };

    // F major pentatonic, for the melody: F G A C D across two octaves.
    const int scale[] = {65, 67, 69, 72, 74, 77, 79, 81, 84, 86};
    // Eighth-note positions a bar's melody may use; each half of the loop walks these differently.
    const std::array<std::array<int, 8>, 4> rhythms{{
        {1, 0, 0, 1, 0, 0, 1, 0},
        {0, 0, 1, 0, 1, 0, 0, 0},
        {1, 0, 1, 0, 0, 1, 0, 0},
        {0, 1, 0, 0, 1, 0, 1, 0},
    }};
    int degree = 4;
    for (int b = 0; b < kBars; ++b) {
        const Chord& chord = kProgression[static_cast<size_t>((b / 2) % 8)];
        const bool secondHalf = b >= kBars / 2;
        const double t0 = b * bar;
        const std::uint64_t seed = secondHalf ? 1723u : 911u;

        // Piano: the chord on the one, answered softly on the "and" of two; strummed a little.
        for (int i = 0; i < 4; ++i) {
            const int midi = chord.voicing[static_cast<size_t>(i)];
            const double strum = 0.012 * i + 0.008 * Pick(seed, static_cast<std::uint64_t>(b * 8 + i));
            tr.Mix(piano(midi, 1.6), t0 + strum, 0.07f);
            tr.Mix(piano(midi, 1.3), t0 + 2.5 * kBeat + strum, secondHalf ? 0.05f : 0.04f);
        }
        // Bass: root on one, root or fifth on the "and" of two, a lead-in every other bar.
        tr.Mix(bass(chord.bass, 1.4), t0, 0.22f);
        tr.Mix(bass(chord.bass + ((b % 2) ? 7 : 0), 0.9), t0 + 2.5 * kBeat, 0.18f);
        if (b % 2) tr.Mix(bass(chord.bass + 12, 0.4), t0 + 3.5 * kBeat, 0.12f);

        // Melody: a wandering step through the scale, resting on the last bar of each phrase of 8.
        if (b % 8 != 7) {
            const auto& rhythm = rhythms[static_cast<size_t>((b + (secondHalf ? 2 : 0)) % 4)];
            for (int e = 0; e < 8; ++e) {
                if (!rhythm[static_cast<size_t>(e)]) continue;
                const double r = Pick(seed + 5, static_cast<std::uint64_t>(b * 8 + e));
                degree += r < 0.35 ? -1 : r < 0.7 ? 1 : r < 0.85 ? -2 : 2;
                degree = std::clamp(degree, secondHalf ? 3 : 1, secondHalf ? 9 : 7);
                tr.Mix(mallet(scale[degree]), t0 + e * 0.5 * kBeat, 0.09f);
            }
        } else {
            tr.Mix(mallet(secondHalf ? 77 : 72), t0, 0.08f);
        }

        // Drums, barely there: a round kick on one and three, a rim on two and four, a shaker.
        tr.Mix(kick, t0, 0.3f);
        tr.Mix(kick, t0 + 2 * kBeat, 0.22f);
        for (int beat : {1, 3})
            tr.Mix(rim((b * 4 + beat) % 3), t0 + beat * kBeat, 0.1f);
        for (int e = 0; e < 8; ++e) {
            const float accent = (e % 2) ? 0.05f : 0.025f;
            tr.Mix(shaker((b * 8 + e) % 4), t0 + e * 0.5 * kBeat, secondHalf ? accent * 1.2f : accent);
        }
    }
    tr.Normalize(0.55f);
}

// A clip made on demand from a recipe that fills a track of the given length.
ClipRef Recipe(const char* name, double seconds, bool loop, std::function<void(Track&)> fill) {
    return AudioClip::OnDemand(name, synth::kSampleRate, Track::FramesFor(seconds),
                               [seconds, loop, fill = std::move(fill)] {
                                   Track tr(seconds, loop);
                                   fill(tr);
                                   return tr.TakeClamped();
                               });
}

}  // namespace

namespace {

// Every clip, made into recipes at once on first use (effects first, then the music), so a sound
// device's worker sees them all together and makes the short ones first.
struct Bank {
    std::vector<ClipRef> effects, music;
};

const Bank& TheBank() {
    static const Bank bank{
        {
            Recipe("soft-blip", 0.15, false, SoftBlip),
            Recipe("door-swing", 1.1, false, DoorSwing),
            Recipe("customer-angry-female", 0.9, false, [](Track& tr) { Angry(tr, kFemale); }),
            Recipe("customer-angry-male", 0.9, false, [](Track& tr) { Angry(tr, kMale); }),
            Recipe("customer-insulted-female", 1.3, false, [](Track& tr) { Insulted(tr, kFemale); }),
            Recipe("customer-insulted-male", 1.3, false, [](Track& tr) { Insulted(tr, kMale); }),
            Recipe("customer-thanks-female", 0.85, false, [](Track& tr) { Thanks(tr, kFemale); }),
            Recipe("customer-thanks-male", 0.85, false, [](Track& tr) { Thanks(tr, kMale); }),
            Recipe("fanfare", 2.5, false, Fanfare),
            Recipe("counter-bell", 1.6, false, CounterBell),
            Recipe("chime", 0.8, false, Chime),
            Recipe("till", 1.3, false, Till),
            Recipe("pop", 0.12, false, Pop),
            Recipe("market-pick", 0.18, false, MarketPick),
            Recipe("loading-whoosh", 1.3, false, LoadingWhoosh),
            Recipe("unlock-reveal", 2.4, false, UnlockReveal),
            Recipe("panel-click", 0.07, false, PanelClick),
            Recipe("nozzle-clunk", 0.6, false, NozzleClunk),
            Recipe("cash-coin", 0.5, false, CashCoin),
            Recipe("bin-thud", 0.5, false, BinThud),
        },
        {Recipe("music-station-loop", kBars * 4 * kBeat, true, StationLoop)},
    };
    return bank;
}

}  // namespace

const std::vector<ClipRef>& SoundBank::Effects() {
    return TheBank().effects;
}

const std::vector<ClipRef>& SoundBank::MusicTracks() {
    return TheBank().music;
}

const ClipRef& SoundBank::Effect(SoundEffect effect) {
    return Effects().at(static_cast<std::size_t>(effect));
}
