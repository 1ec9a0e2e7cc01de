#pragma once
// Sound as behaviours use it: clips (mono float samples, synthesized in code at start-up) played by
// AudioSource components. The sources talk to the current AudioDevice: a real one in the front end
// (SDL2_mixer), or the null device, which plays nothing but keeps time so isPlaying() answers as a
// real device would (headless runs and tests).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1
    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};
using ClipRef = std::shared_ptr<const AudioClip>;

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
    // Everything started so far, oldest first (clip names), for tests.
    std::vector<std::string> played;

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
