#pragma once
// The sound card, through SDL2_mixer: plays the runtime's audio sources (platform/audio/Audio.h).
// Clips are mono float samples; each is converted once to the device's format and kept while the
// clip lives. Where no sound card can be opened (a server, CI, a muted VM) the device opens SDL's
// "dummy" driver instead, so voices still start, last their clip's length and end: the game plays on
// silently and asks nothing different of its sources. Front end only; opened by the game window
// before any scene is built (music may start at creation) and closed after the runtime shut down.
//
// While open, a worker thread makes the samples of clips made on demand (AudioClip::OnDemand) and
// converts them, the effects before the long music, a clip some source waits for before the others.
// A clip played before it is ready waits for it: a loop starts as soon as it is there, a one-shot
// too unless it waited so long (kStaleOneShot) that it would sound out of place. A waiting voice
// counts as playing.
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;

    // Opens the sound card, or the dummy driver when it cannot; false only when both fail.
    bool Open(std::string& note);
    void Close();
    bool silent() const { return silent_; }
    // Holds every voice where it is (a paused application plays nothing), or lets them go on. Voices
    // started meanwhile wait paused too. A held voice still counts as playing.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    Voice Play(const ClipRef& clip, bool loop, float volume) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    bool IsPlaying(Voice voice) const override;

    // A one-shot whose clip was not ready for this long is dropped when it is.
    static constexpr Uint32 kStaleOneShotMs = 500;

private:
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    struct Waiting {
        Voice voice;
        ClipRef clip;
        bool loop;
        float volume;
        Uint32 since;
    };
    // The device's format of a clip's samples (no SDL_mixer state: safe on the worker).
    bool Convert(const AudioClip& clip, std::vector<Uint8>& bytes) const;
    // Under the lock: the chunk of a clip converted already, else null.
    Mix_Chunk* FindChunk(const ClipRef& clip);
    // Under the lock: keeps a converted clip and starts the voices waiting for it.
    Mix_Chunk* AddChunk(const ClipRef& clip, std::vector<Uint8> bytes);
    Voice Start(Mix_Chunk* chunk, bool loop, float volume, Voice voice);
    int ChannelOf(Voice voice) const;
    void Work(std::stop_token stop);

    // Guards everything below and every call into SDL_mixer (the worker starts voices too).
    mutable std::recursive_mutex mutex_;
    std::vector<Waiting> waiting_;
    std::jthread worker_;

    std::map<const AudioClip*, Converted> chunks_;
    std::vector<Voice> channelVoice_;
    std::vector<Mix_Chunk*> channelChunk_;
    Voice last_ = 0;
    int frequency_ = 44100;
    int channels_ = 2;
    Uint16 format_ = AUDIO_S16SYS;
    bool open_ = false;
    bool silent_ = false;
    bool paused_ = false;
};
