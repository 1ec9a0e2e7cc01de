#pragma once
class GameObject;
class Scene;
class UiBuilder;

// "Splash": the artwork and its loading caption, the network watchdog with its no-network panel, and
// the sound player; the watchdog and the sound player stay for the rest of the run.
void BuildSplashScene(Scene& scene);
// The watchdog's object: a canvas over every scene whose first child is the no-network panel.
GameObject& BuildNetworkWatchdog(UiBuilder& ui);
