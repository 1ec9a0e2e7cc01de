#pragma once
// What the parts of the gameplay scene's builder share: the scene, the UI helpers, the hub and the
// display's main groups. Each part (display, station, player, stock...) builds its objects and wires
// them to the hub here; BuildGameplayScene calls them in order.
#include "platform/Scene.h"
#include "scenes/UiBuilder.h"

class GameManager;
class SaveManager;
class UIBinding;

struct GameplayContext {
    Scene& scene;
    UiBuilder& ui;
    GameManager& hub;
    SaveManager& wallet;
    UIBinding& binding;
    GameObject& environment;  // the station's static world
    GameObject& hud;          // the screen canvas
    GameObject& controls;     // on-screen controls group
    GameObject& controlButtons;
    GameObject& gameplayGroup;  // the gameplay display group
};

// The head-up display and its panels.
void BuildHud(GameplayContext& ctx);
