/*
 * Plays clips through SDL_mixer, converting each to the device's own format and keeping the result
 * for later plays. Play starts a voice at once when the converted clip is there or can be made on
 * the spot; for an on-demand clip it leaves a waiting entry, and the worker thread converts the
 * clip and starts the voice. One mutex guards the converted clips, the waiting entries and the
 * channel tables, which the callers and the worker share. Open sets the device's format before the
 * worker starts, and Close joins the worker before it frees anything.
 */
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

// Asks for 44100 Hz, signed 16-bit stereo with a buffer of 1024 frames, about 23 ms. On failure
// the audio subsystem is shut down again, so that a second try initialises it anew and can pick
// another driver.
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
    // A driver or server named in the environment is left for SDL to try, whatever the checks
    // below would find.
    if (SDL_getenv("SDL_AUDIODRIVER")) return false;
    if (SDL_getenv("PULSE_SERVER")) return false;
    if (std::filesystem::exists("/dev/snd")) return false;
    if (const char* run = SDL_getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::filesystem::path dir(run);
        // A sound server's socket is enough: it may play somewhere else though this machine has no
        // card.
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

// True also when only the silent driver opened; `note` is written only when the normal way failed.
// Calling it on an open device changes nothing.
bool SdlAudioDevice::Open(std::string& note) {
    if (open_) return true;
    const bool skipCard = NothingToPlayOn();
    if (skipCard || !OpenMixer()) {
        note = skipCard ? std::string("no sound card; playing silently")
                        : std::string("no sound card (") + SDL_GetError() + "); playing silently";
        // SDL reads this variable when the audio subsystem starts, so it must be set before the
        // second OpenMixer. It stays set for the whole process.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!OpenMixer()) {
            note = std::string("no sound at all: ") + SDL_GetError();
            return false;
        }
        silent_ = true;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at something other than what was asked for, and Convert must aim at what
    // it really has. A result of 0 means the query failed.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        frequency_ = frequency;
        format_ = format;
        channels_ = channels;
    }
    // Both tables hold one entry per mixer channel, and voice 0 marks a channel without a voice.
    Mix_AllocateChannels(kChannels);
    channelVoice_.assign(kChannels, 0);
    channelChunk_.assign(kChannels, nullptr);
    open_ = true;
    // Started last, because Convert reads the device's format on the worker without taking the
    // lock.
    worker_ = std::jthread([this](std::stop_token stop) { Work(stop); });
    return true;
}

void SdlAudioDevice::Close() {
    if (!open_) return;
    // The clip being made is finished first; what was not made yet waits for the next device.
    if (worker_.joinable()) {
        worker_.request_stop();
        // The worker takes the mutex to store its last clip, so joining it with the mutex held
        // would deadlock.
        worker_.join();
    }
    std::lock_guard lock(mutex_);
    for (const Waiting& w : waiting_)
        AudioClip::Requeue(w.clip);
    waiting_.clear();
    // Playing has to stop before the chunks and the bytes they point into are freed.
    Mix_HaltChannel(-1);
    for (auto& [_, c] : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

bool SdlAudioDevice::Convert(const AudioClip& clip, std::vector<Uint8>& bytes) const {
    // Mono float at the clip's rate -> the device's format, rate and channel count.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, format_, static_cast<Uint8>(channels_),
                          frequency_) < 0)
        return false;
    // The clip keeps no float copy of what the device holds converted.
    const std::vector<float> samples = clip.MakeSamples();
    const std::size_t inBytes = samples.size() * sizeof(float);
    cvt.len = static_cast<int>(inBytes);
    // SDL converts in place, so the buffer must hold the largest stage of the work. One second of
    // mono float at 22050 Hz is 88200 bytes going in, but about 176400 coming out as 16-bit stereo
    // at 44100 Hz.
    bytes.resize(inBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    auto* out = reinterpret_cast<float*>(bytes.data());
    std::transform(samples.begin(), samples.end(), out, [](float v) { return std::clamp(v, -1.0f, 1.0f); });
    cvt.buf = bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
    bytes.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    // The conversion needed room for len_mult times the input; the clip keeps only what it holds.
    bytes.shrink_to_fit();
    return true;
}

// Needs the mutex held. Clips are found by address, but an address can be reused after a clip is
// gone, so the weak reference must also still lead to this very clip.
Mix_Chunk* SdlAudioDevice::FindChunk(const ClipRef& clip) {
    auto it = chunks_.find(clip.get());
    if (it == chunks_.end()) return nullptr;
    if (it->second.clip.lock() == clip) return it->second.chunk;
    // The address belongs to a new clip now; the old one's voices are over.
    Mix_FreeChunk(it->second.chunk);
    // The mixer may read the bytes until the chunk is freed, so they go second.
    chunks_.erase(it);
    return nullptr;
}

// Needs the mutex held. The clip is looked up again because the worker converts without the lock,
// and Play may have added the same clip meanwhile.
Mix_Chunk* SdlAudioDevice::AddChunk(const ClipRef& clip, std::vector<Uint8> bytes) {
    if (Mix_Chunk* had = FindChunk(clip)) return had;
    Converted c;
    c.clip = clip;
    c.bytes = std::move(bytes);
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    Mix_Chunk* chunk = c.chunk;
    // The chunk points into `bytes` without owning a copy. Moving the vector keeps its storage in
    // place, so the pointer holds as long as the stored bytes are never resized.
    chunks_.emplace(clip.get(), std::move(c));
    // The voices that waited for it.
    const Uint32 now = SDL_GetTicks();
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->clip != clip) {
            ++it;
            continue;
        }
        // A loop starts however late it is, a one-shot only while it is fresh. The unsigned
        // subtraction stays right when the tick count wraps: from 4294967290 to 10 is 16 ms.
        if (it->loop || now - it->since <= kStaleOneShotMs) Start(chunk, it->loop, it->volume, it->voice);
        it = waiting_.erase(it);
    }
    return chunk;
}

void SdlAudioDevice::Work(std::stop_token stop) {
    std::vector<ClipRef> toMake;
    while (!stop.stop_requested()) {
        for (ClipRef& c : toMake.empty() ? AudioClip::TakeWaiting(stop) : AudioClip::TakeWaiting())
            toMake.push_back(std::move(c));
        if (toMake.empty()) continue;
        // A one-shot a source waits for first, then the shortest: the effects come long before the
        // music (which starts late without anyone minding).
        std::size_t pick = 0;
        {
            std::lock_guard lock(mutex_);
            auto wanted = [&](const ClipRef& c) {
                return std::any_of(waiting_.begin(), waiting_.end(),
                                   [&](const Waiting& w) { return w.clip == c && !w.loop; });
            };
            // With clips of 500 frames (not waited for), 9000 and 3000 (both waited for), the pick
            // moves from the first to the second because it is wanted, then to the third because
            // it is shorter.
            for (std::size_t i = 0; i < toMake.size(); ++i) {
                const bool better = wanted(toMake[i]) != wanted(toMake[pick])
                                        ? wanted(toMake[i])
                                        : toMake[i]->frames() < toMake[pick]->frames();
                if (better) pick = i;
            }
        }
        const ClipRef clip = std::move(toMake[pick]);
        toMake.erase(toMake.begin() + static_cast<long>(pick));
        {
            std::lock_guard lock(mutex_);
            // No voice is left behind by skipping: Play adds a waiting entry only when it finds no
            // chunk under this same lock, and AddChunk serves the entries as it stores one.
            if (FindChunk(clip)) continue;
        }
        std::vector<Uint8> bytes;
        // Runs without the lock, so a long clip does not hold up Play or Stop.
        if (!Convert(*clip, bytes)) continue;
        std::lock_guard lock(mutex_);
        AddChunk(clip, std::move(bytes));
    }
}

void SdlAudioDevice::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    if (paused == paused_) return;
    paused_ = paused;
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

// Needs the mutex held. Returns 0 when no channel is free; otherwise the voice takes over the
// channel's entries, and a finished voice that had them is no longer found.
AudioDevice::Voice SdlAudioDevice::Start(Mix_Chunk* chunk, bool loop, float volume, Voice voice) {
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;
    // SetPaused reached only the channels playing at that moment, so one started during a pause
    // must be paused by itself.
    if (paused_) Mix_Pause(channel);
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    channelVoice_[static_cast<std::size_t>(channel)] = voice;
    channelChunk_[static_cast<std::size_t>(channel)] = chunk;
    return voice;
}

AudioDevice::Voice SdlAudioDevice::Play(const ClipRef& clip, bool loop, float volume) {
    std::lock_guard lock(mutex_);
    if (!open_ || !clip || clip->frames() == 0) return 0;
    Mix_Chunk* chunk = FindChunk(clip);
    if (!chunk && clip->onDemand()) {
        // Made on the worker; the voice starts when it is there.
        waiting_.push_back({++last_, clip, loop, volume, SDL_GetTicks()});
        // The entry and the request are made under one lock, so the worker cannot store the clip
        // between them and miss the voice. The number returned already works with Stop, SetVolume
        // and IsPlaying.
        AudioClip::Requeue(clip);
        return last_;
    }
    if (!chunk) {
        // Other clips are converted on the caller's thread with the lock held, so their first play
        // costs the conversion.
        std::vector<Uint8> bytes;
        if (!Convert(*clip, bytes)) return 0;
        chunk = AddChunk(clip, std::move(bytes));
    }
    if (!chunk) return 0;
    return Start(chunk, loop, volume, ++last_) ? last_ : 0;
}

int SdlAudioDevice::ChannelOf(Voice voice) const {
    // Idle channels hold 0, so looking for voice 0 would match one of them.
    if (voice == 0) return -1;
    for (std::size_t i = 0; i < channelVoice_.size(); ++i)
        if (channelVoice_[i] == voice) return static_cast<int>(i);
    return -1;
}

// A voice is either still waiting or on a channel, and both places are cleared, so one stopped
// early does not start later.
void SdlAudioDevice::Stop(Voice voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(waiting_, [voice](const Waiting& w) { return w.voice == voice; });
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoice_[static_cast<std::size_t>(channel)] = 0;
}

// A waiting voice keeps the new volume as given; Start clamps it when the sound begins.
void SdlAudioDevice::SetVolume(Voice voice, float volume) {
    std::lock_guard lock(mutex_);
    for (Waiting& w : waiting_)
        if (w.voice == voice) w.volume = volume;
    const int channel = ChannelOf(voice);
    if (channel >= 0)
        Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

// A waiting voice counts as playing as long as AddChunk would still start it, by the same age
// limit. A paused one counts too, since Mix_Playing does not look at pauses.
bool SdlAudioDevice::IsPlaying(Voice voice) const {
    std::lock_guard lock(mutex_);
    for (const Waiting& w : waiting_)
        if (w.voice == voice) return w.loop || SDL_GetTicks() - w.since <= kStaleOneShotMs;
    const int channel = ChannelOf(voice);
    // A channel that finished and was taken by a later voice belongs to that voice now.
    return channel >= 0 && Mix_Playing(channel) &&
           Mix_GetChunk(channel) == channelChunk_[static_cast<std::size_t>(channel)];
}
