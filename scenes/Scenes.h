#pragma once
// The game's scenes, built in code: the consent scene, "Splash", "MainMenu" and "Gameplay".
class Runtime;

// Registers every scene builder of the game with the runtime.
void RegisterGameScenes(Runtime& runtime);
// The scene the game starts in.
const char* FirstSceneName();
