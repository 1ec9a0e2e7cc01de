/*
 * Hands on-demand clips from their creators to a maker and plays clips through the current device.
 * A new clip joins a mutex-guarded, process-wide list of weak references, which TakeWaiting
 * empties. Its samples come from Samples, which keeps them, or MakeSamples, which returns a copy.
 * An AudioSource remembers one voice id, and its Play, Stop and mute act through that.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <condition_variable>

#include "platform/Time.h"
#include "platform/audio/AudioSystem.h"

namespace {
// Clips made on demand and not taken by a maker yet. Process-wide like the clips themselves (the
// sound bank makes each once per run); weak, so a clip nobody holds any more is not made.
struct Waiting {
    std::mutex mutex;
    // The `_any` variant is needed because its wait accepts a stop token.
    std::condition_variable_any added;
    std::vector<std::weak_ptr<const AudioClip>> clips;
};
Waiting& WaitingClips() {
    static Waiting waiting;
    return waiting;
}
}  // namespace

ClipRef AudioClip::OnDemand(std::string name, int sampleRate, std::size_t frames,
                            std::function<std::vector<float>()> make) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate;
    clip->pending_ = std::make_shared<Pending>();
    clip->pending_->frames = frames;
    clip->pending_->make = std::move(make);
    Waiting& w = WaitingClips();
    {
        std::lock_guard lock(w.mutex);
        w.clips.emplace_back(clip);
    }
    w.added.notify_all();
    return clip;
}

const std::vector<float>& AudioClip::Samples() const {
    if (!pending_) return samples;
    Pending& p = *pending_;
    std::call_once(p.once, [&p] {
        p.samples = p.make();
        // The length was promised before the samples existed; hold to it.
        p.samples.resize(p.frames, 0.0f);
        // Release pairs with the acquire in ready() and MakeSamples: whoever reads true also sees
        // the finished vector. If `make` throws, the flag stays unset and the next call tries
        // again.
        p.ready.store(true, std::memory_order_release);
    });
    return p.samples;
}

std::vector<float> AudioClip::MakeSamples() const {
    if (!pending_) return samples;
    const Pending& p = *pending_;
    if (p.ready.load(std::memory_order_acquire)) return p.samples;
    // Runs outside the once flag and stores nothing, so ready() stays false and a later call may
    // run `make` again.
    std::vector<float> made = p.make();
    made.resize(p.frames, 0.0f);
    return made;
}

namespace {
// The caller must hold `w.mutex`. Expired clips are dropped, so the result can be empty even when
// the list was not.
std::vector<ClipRef> TakeAll(Waiting& w) {
    std::vector<ClipRef> taken;
    for (auto& weak : w.clips)
        if (ClipRef clip = weak.lock()) taken.push_back(std::move(clip));
    w.clips.clear();
    return taken;
}
}  // namespace

std::vector<ClipRef> AudioClip::TakeWaiting(std::stop_token stop) {
    Waiting& w = WaitingClips();
    std::unique_lock lock(w.mutex);
    // Also wakes on a stop request, and then the result may be empty.
    w.added.wait(lock, stop, [&w] { return !w.clips.empty(); });
    return TakeAll(w);
}

std::vector<ClipRef> AudioClip::TakeWaiting() {
    Waiting& w = WaitingClips();
    std::lock_guard lock(w.mutex);
    return TakeAll(w);
}

void AudioClip::Requeue(const ClipRef& clip) {
    if (!clip || !clip->onDemand()) return;
    Waiting& w = WaitingClips();
    {
        std::lock_guard lock(w.mutex);
        w.clips.emplace_back(clip);
    }
    w.added.notify_all();
}

AudioDevice& AudioDevice::Current() {
    return Runtime::Current().Get<AudioSystem>().device();
}

void AudioDevice::Install(AudioDevice* device) {
    Runtime::Current().Get<AudioSystem>().Install(device);
}

AudioDevice::Voice NullAudioDevice::Play(const ClipRef& clip, bool loop, float) {
    if (!clip) return 0;
    ++played[clip->name];
    const double now = Time::realtimeSinceStartup();
    // One-shots are never stopped: forget those that have run out, or every effect of a long run
    // would stay here for good.
    std::erase_if(voices_, [now](const Entry& e) { return e.end >= 0.0 && now >= e.end; });
    // Ids start at 1, leaving 0 to mean no voice. A one-shot of 22050 frames at 44100 Hz started
    // at 10.0 ends at 10.5; a loop gets -1, which the expiry test skips.
    voices_.push_back({++last_, loop ? -1.0 : now + clip->length()});
    return last_;
}

void NullAudioDevice::Stop(Voice voice) {
    std::erase_if(voices_, [voice](const Entry& e) { return e.id == voice; });
}

bool NullAudioDevice::IsPlaying(Voice voice) const {
    const double now = Time::realtimeSinceStartup();
    for (const Entry& e : voices_)
        if (e.id == voice) return e.end < 0 || now < e.end;
    return false;
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    if (voice_) AudioDevice::Current().SetVolume(voice_, mute_ ? 0.0f : volume);
}

void AudioSource::Play() {
    // Stopping first keeps the old voice's id from being overwritten, after which a loop could no
    // longer be stopped. It also means Play with no clip silences the source.
    Stop();
    if (!clip) return;
    voice_ = AudioDevice::Current().Play(clip, loop, mute_ ? 0.0f : volume);
}

void AudioSource::PlayOneShot(const ClipRef& oneShot, float volumeScale) {
    if (!oneShot) return;
    // The returned id is dropped, so a later Stop, SetMute or OnDisable does not reach this sound,
    // and isPlaying ignores it.
    AudioDevice::Current().Play(oneShot, false, mute_ ? 0.0f : volume * volumeScale);
}

void AudioSource::Stop() {
    if (voice_) AudioDevice::Current().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    return voice_ && AudioDevice::Current().IsPlaying(voice_);
}
