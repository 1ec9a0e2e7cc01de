#pragma once
// The sound card, through SDL2_mixer: plays the runtime's audio sources (platform/audio/Audio.h).
// Clips are mono float samples; each is converted once to the device's format and kept while the
// clip lives. Where no sound card can be opened (a server, CI, a muted VM) the device opens SDL's
// "dummy" driver instead, so voices still start, last their clip's length and end: the game plays on
// silently and asks nothing different of its sources. Front end only; opened by the game window
// before any scene is built (music may start at creation) and closed after the runtime shut down.
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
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

    Voice Play(const ClipRef& clip, bool loop, float volume) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    bool IsPlaying(Voice voice) const override;

private:
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const ClipRef& clip);
    int ChannelOf(Voice voice) const;

    std::map<const AudioClip*, Converted> chunks_;
    std::vector<Voice> channelVoice_;
    std::vector<Mix_Chunk*> channelChunk_;
    Voice last_ = 0;
    int frequency_ = 44100;
    int channels_ = 2;
    Uint16 format_ = AUDIO_S16SYS;
    bool open_ = false;
    bool silent_ = false;
};
