#include "frontend/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {
constexpr int kChannels = 32;

bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
// On Linux a machine with neither a sound server nor a sound card makes every back end SDL tries
// print its complaints before failing; go straight to the silent driver there.
bool NothingToPlayOn() {
#ifdef __linux__
    if (SDL_getenv("SDL_AUDIODRIVER")) return false;
    if (SDL_getenv("PULSE_SERVER")) return false;
    if (std::filesystem::exists("/dev/snd")) return false;
    if (const char* run = SDL_getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse" / "native") || std::filesystem::exists(dir / "pipewire-0"))
            return false;
    }
    return true;
#else
    return false;
#endif
}
}  // namespace

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

bool SdlAudioDevice::Open(std::string& note) {
    if (open_) return true;
    const bool skipCard = NothingToPlayOn();
    if (skipCard || !OpenMixer()) {
        note = skipCard ? std::string("no sound card; playing silently")
                        : std::string("no sound card (") + SDL_GetError() + "); playing silently";
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!OpenMixer()) {
            note = std::string("no sound at all: ") + SDL_GetError();
            return false;
        }
        silent_ = true;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        frequency_ = frequency;
        format_ = format;
        channels_ = channels;
    }
    Mix_AllocateChannels(kChannels);
    channelVoice_.assign(kChannels, 0);
    channelChunk_.assign(kChannels, nullptr);
    open_ = true;
    return true;
}

void SdlAudioDevice::Close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [_, c] : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

Mix_Chunk* SdlAudioDevice::ChunkFor(const ClipRef& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) {
        if (it->second.clip.lock() == clip) return it->second.chunk;
        // The address belongs to a new clip now; the old one's voices are over.
        Mix_FreeChunk(it->second.chunk);
        chunks_.erase(it);
    }
    // Mono float at the clip's rate -> the device's format, rate and channel count.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->sampleRate, format_, static_cast<Uint8>(channels_),
                          frequency_) < 0)
        return nullptr;
    Converted c;
    c.clip = clip;
    const std::size_t inBytes = clip->samples.size() * sizeof(float);
    cvt.len = static_cast<int>(inBytes);
    c.bytes.resize(inBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::vector<float> clamped(clip->samples.size());
    std::transform(clip->samples.begin(), clip->samples.end(), clamped.begin(),
                   [](float s) { return std::clamp(s, -1.0f, 1.0f); });
    std::memcpy(c.bytes.data(), clamped.data(), inBytes);
    cvt.buf = c.bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    c.bytes.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    Mix_Chunk* chunk = c.chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
}

AudioDevice::Voice SdlAudioDevice::Play(const ClipRef& clip, bool loop, float volume) {
    if (!open_ || !clip || clip->samples.empty()) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    channelVoice_[static_cast<std::size_t>(channel)] = ++last_;
    channelChunk_[static_cast<std::size_t>(channel)] = chunk;
    return last_;
}

int SdlAudioDevice::ChannelOf(Voice voice) const {
    if (voice == 0) return -1;
    for (std::size_t i = 0; i < channelVoice_.size(); ++i)
        if (channelVoice_[i] == voice) return static_cast<int>(i);
    return -1;
}

void SdlAudioDevice::Stop(Voice voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoice_[static_cast<std::size_t>(channel)] = 0;
}

void SdlAudioDevice::SetVolume(Voice voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0)
        Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlAudioDevice::IsPlaying(Voice voice) const {
    const int channel = ChannelOf(voice);
    // A channel that finished and was taken by a later voice belongs to that voice now.
    return channel >= 0 && Mix_Playing(channel) &&
           Mix_GetChunk(channel) == channelChunk_[static_cast<std::size_t>(channel)];
}
