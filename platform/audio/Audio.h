#pragma once
// Sound as behaviours use it: clips (mono float samples, synthesized in code) played by AudioSource
// components. A synthesized clip is made on demand: its name and length exist at once, its samples
// when first asked for, or ahead of that on the sound device's worker thread while a window plays, so
// a headless run never makes any and a window's first frame never waits for them. The sources talk
// to the current AudioDevice: a real one in the front end (SDL2_mixer), or the null device, which
// plays nothing but keeps time so isPlaying() answers as a real device would (headless runs and
// tests).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

struct AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    // Mono, -1..1. Empty for a clip made on demand: read those through Samples().
    std::vector<float> samples;

    // A clip whose `frames` samples `make` produces when they are first needed (on any thread, once).
    static ClipRef OnDemand(std::string name, int sampleRate, std::size_t frames,
                            std::function<std::vector<float>()> make);

    std::size_t frames() const { return pending_ ? pending_->frames : samples.size(); }
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
    bool onDemand() const { return pending_ != nullptr; }
    // The samples are there (always, for a clip made from samples).
    bool ready() const { return !pending_ || pending_->ready.load(std::memory_order_acquire); }
    // The samples, made now if they are not yet (a caller on another thread making them is waited for).
    const std::vector<float>& Samples() const;
    // The samples for a caller that keeps its own copy (the sound device converts them into its
    // format): those already made, else made afresh and not kept, so the clip holds no second copy.
    // Never concurrently with itself on one clip.
    std::vector<float> MakeSamples() const;

    // Clips made on demand that no maker has taken yet, oldest first; a maker (the front end's sound
    // device) takes them, waiting until there are some or `stop` is asked for.
    static std::vector<ClipRef> TakeWaiting(std::stop_token stop);
    // The same without waiting (none, if there are none).
    static std::vector<ClipRef> TakeWaiting();
    // Puts a clip made on demand back among the waiting ones (for a maker started after it was taken).
    static void Requeue(const ClipRef& clip);

private:
    struct Pending {
        std::size_t frames = 0;
        std::function<std::vector<float>()> make;
        std::once_flag once;
        std::atomic<bool> ready{false};
        std::vector<float> samples;
    };
    std::shared_ptr<Pending> pending_;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    using Voice = std::uint64_t;
    // Starts a clip; returns a voice id (0 if it could not be played).
    virtual Voice Play(const ClipRef& clip, bool loop, float volume) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    virtual bool IsPlaying(Voice voice) const = 0;

    // The device the current runtime's sources play on (its AudioSystem): the one installed, else
    // the runtime's null device.
    static AudioDevice& Current();
    // Installs a device (the front end's) in the current runtime; null puts the null device back.
    // Not owned.
    static void Install(AudioDevice* device);
};

// A null device: nothing is heard, but every voice lasts as long as its clip in real time.
class NullAudioDevice : public AudioDevice {
public:
    Voice Play(const ClipRef& clip, bool loop, float volume) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice, float) override {}
    bool IsPlaying(Voice voice) const override;
    // How many times each clip was started so far, by clip name, for tests. Counts, not a list, and
    // voices dropped once their clip has run out: a long headless run keeps a steady size.
    std::map<std::string, long long, std::less<>> played;
    std::size_t voiceCount() const { return voices_.size(); }

private:
    struct Entry {
        Voice id;
        double end;  // real time; negative for a loop
    };
    std::vector<Entry> voices_;
    Voice last_ = 0;
};

class AudioSource : public Behaviour {
public:
    ClipRef clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;

    bool mute() const { return mute_; }
    void SetMute(bool m);  // a muted source keeps playing silently
    // Plays `clip` from the start (stopping what this source played with Play before).
    void Play();
    // Plays a clip once over whatever is playing; Stop() does not end it.
    void PlayOneShot(const ClipRef& oneShot, float volumeScale = 1.0f);
    void Stop();
    bool isPlaying() const;

    void Awake() override;
    void OnDisable() override;

private:
    AudioDevice::Voice voice_ = 0;
    bool mute_ = false;
};
