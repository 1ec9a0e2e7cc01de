/*
 * Clips are picked by index from two lists and played through two sources, which Refresh mutes or
 * unmutes from the stored preferences. Awake settles which controller survives, and both Start and
 * PlayEffect then work through that one.
 */
#include "core/AudioController.h"

#include "core/PrefKeys.h"
#include "core/SoundBank.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"

Ref<AudioController> AudioController::instance;

static_assert(kSoundEffectCount == SoundBank::kEffectCount, "one clip for every named effect");

void AudioController::Awake() {
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void AudioController::Start() {
    // A duplicate waiting for its destruction at the end of the frame leaves the sources alone.
    if (instance.get() != this) return;
    Refresh();
}

void AudioController::Refresh() {
    // A switch that was never stored reads as 0, so its source stays muted until a non-zero value
    // is saved and Refresh runs again.
    if (musicSource) musicSource->SetMute(Prefs::GetInt(PrefKey::kMusic, 0) == 0);
    if (sfxSource) sfxSource->SetMute(Prefs::GetInt(PrefKey::kSfx, 0) == 0);
}

void AudioController::PlayMusicLoop(int track) {
    if (track < 0 || track >= static_cast<int>(musicClips.size()) || track == currentLoop) return;
    // Leaving here keeps currentLoop unchanged, so the same track can be asked for again once a
    // source exists.
    if (!musicSource) return;
    if (musicSource->isPlaying()) musicSource->Stop();
    musicSource->clip = musicClips[static_cast<size_t>(track)];
    musicSource->Play();
    currentLoop = track;
}

void AudioController::PlaySfX(int index) {
    if (index < 0 || index >= static_cast<int>(sfxClips.size())) return;
    if (sfxSource) sfxSource->PlayOneShot(sfxClips[static_cast<size_t>(index)]);
}

void AudioController::PlayEffect(SoundEffect effect) {
    if (AudioController* audio = instance.get()) audio->PlaySfX(effect);
}
