#include "scenes/Scenes.h"

#include "platform/Runtime.h"
#include "scenes/ConsentScene.h"
#include "scenes/GameplayScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"

void RegisterGameScenes(Runtime& runtime) {
    runtime.RegisterScene("Consent", BuildConsentScene);
    runtime.RegisterScene("Splash", BuildSplashScene);
    runtime.RegisterScene("MainMenu", BuildMainMenuScene);
    runtime.RegisterScene("Gameplay", [](Scene& scene) { BuildGameplayScene(scene); });
}

// The consent question comes first; it moves on to "Splash" by itself when it was answered before.
const char* FirstSceneName() {
    return "Consent";
}
