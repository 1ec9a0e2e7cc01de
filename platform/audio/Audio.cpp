#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/audio/AudioSystem.h"

AudioDevice& AudioDevice::Current() {
    return Runtime::Current().Get<AudioSystem>().device();
}

void AudioDevice::Install(AudioDevice* device) {
    Runtime::Current().Get<AudioSystem>().Install(device);
}

AudioDevice::Voice NullAudioDevice::Play(const ClipRef& clip, bool loop, float) {
    if (!clip) return 0;
    played.push_back(clip->name);
    const double now = Time::realtimeSinceStartup();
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
    Stop();
    if (!clip) return;
    voice_ = AudioDevice::Current().Play(clip, loop, mute_ ? 0.0f : volume);
}

void AudioSource::PlayOneShot(const ClipRef& oneShot, float volumeScale) {
    if (!oneShot) return;
    AudioDevice::Current().Play(oneShot, false, mute_ ? 0.0f : volume * volumeScale);
}

void AudioSource::Stop() {
    if (voice_) AudioDevice::Current().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    return voice_ && AudioDevice::Current().IsPlaying(voice_);
}
