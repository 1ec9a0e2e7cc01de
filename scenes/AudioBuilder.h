#pragma once
// The game's sound player, built by the first scene that holds it ("Splash") and by the gameplay scene
// for runs that start there; a later copy removes itself, so one controller plays across all scenes.
class AudioController;
class Scene;

AudioController& BuildAudioController(Scene& scene);
