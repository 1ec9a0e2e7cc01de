#include "scenes/Scenes.h"

#include "platform/Runtime.h"

void RegisterGameScenes(Runtime& runtime) {
    runtime.RegisterScene("Gameplay", [](Scene&) {});
}

const char* FirstSceneName() { return "Gameplay"; }
