#include "scenes/Scenes.h"

#include "platform/Runtime.h"
#include "scenes/GameplayScene.h"
#include "scenes/MainMenuScene.h"

void RegisterGameScenes(Runtime& runtime) {
    runtime.RegisterScene("MainMenu", BuildMainMenuScene);
    runtime.RegisterScene("Gameplay", BuildGameplayScene);
}

// The launch sequence (consent, splash, menu) comes with the game flow; until then play starts here.
const char* FirstSceneName() {
    return "Gameplay";
}
