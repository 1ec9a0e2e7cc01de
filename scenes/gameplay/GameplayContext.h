#pragma once
// What the parts of the gameplay scene's builder share: the scene, the UI helpers, the hub and the
// display's main groups. Each part (display, station, player, stock...) builds its objects and wires
// them to the hub here; BuildGameplayScene calls them in order.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "scenes/UiBuilder.h"

class GameManager;
class SaveManager;
class UIBinding;
class EscapeCloser;
class InventorySystem;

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
    EscapeCloser& escape;       // each part lists its panels and their close buttons here

    std::filesystem::path catalogueFile;  // the goods the shop deals in

    // Made by the stock part: the stock with the catalogue's products, and the catalogue's category
    // names in category order (one counter each).
    InventorySystem* stock = nullptr;
    std::vector<std::string> categories;
};

// The head-up display and its panels.
void BuildHud(GameplayContext& ctx);
// Sound, level targets, energy, rewards and the sound switches (after the display).
void BuildCoreSystems(GameplayContext& ctx);
// The stock, the supplier market, the fuel order panel and the inventory screen (after the display).
void BuildStock(GameplayContext& ctx);
// The station's static world, the sun, the first-person camera at the player's start and the camera
// brain (before the player, who takes that camera on).
void BuildStation(GameplayContext& ctx);
// The shop's interior, doorway and door sign: counters with their goods and locks, the computer, the
// door leaves (after the station, whose shell they stand in, and the stock, whose market they open).
void BuildShop(GameplayContext& ctx);
// The player's body, camera, interaction probe and button, and a loose crate to carry (after the display).
void BuildPlayer(GameplayContext& ctx);
// The opening fly-over of a first play: the cut-scene manager and its director, the flight's shot, the
// Skip button over the display and the relay that holds the player's input meanwhile (after the player,
// whose input it holds).
void BuildFlyOver(GameplayContext& ctx);
// The trade window, the trade manager and the trade shot (after the display and the station).
void BuildTrade(GameplayContext& ctx);
// The customer spawner and the customer template (after the station, whose spawn places it uses).
void BuildCustomers(GameplayContext& ctx);
// The forecourt: the bay, the nozzle and hose, the pump panel, customer cars and traffic (after the
// station and the player).
void BuildForecourt(GameplayContext& ctx);
// The chores: litter, the dustbin and its bay, the solar panels (after the player, whose camera carries
// the bin).
void BuildChores(GameplayContext& ctx);
// The counter manager's unlock show with its near and far shots, and the first-person shot on the
// player's eye (after the player and the shop).
void BuildUnlockShow(GameplayContext& ctx);
// The first play's tutorial: its controller, banner, steps and their events (after the player, whose
// inputs must start before the controller, and after the display, the shop and the forecourt it wires).
void BuildTutorial(GameplayContext& ctx);
// The "Loading…" card shown for a moment at each load of the scene (last, over everything).
void BuildLoadingCard(GameplayContext& ctx);
