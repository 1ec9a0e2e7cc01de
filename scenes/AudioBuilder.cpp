/*
 * Creates one object with two audio sources and hands both, with the sound bank's clips, to the
 * controller it returns.
 */
#include "scenes/AudioBuilder.h"

#include "core/AudioController.h"
#include "core/SoundBank.h"
#include "platform/Scene.h"
#include "platform/audio/Audio.h"

AudioController& BuildAudioController(Scene& scene) {
    GameObject& audioObject = scene.CreateObject("AudioController");
    AudioSource& music = audioObject.AddComponent<AudioSource>();
    music.loop = true;
    music.volume = 0.6f;
    // A separate source keeps effects clear of the music's looping and its 0.6 volume.
    AudioSource& effects = audioObject.AddComponent<AudioSource>();
    AudioController& audio = audioObject.AddComponent<AudioController>();
    audio.musicSource = music;
    audio.sfxSource = effects;
    audio.musicClips = SoundBank::MusicTracks();
    audio.sfxClips = SoundBank::Effects();
    return audio;
}
