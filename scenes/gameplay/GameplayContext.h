#pragma once
// What the parts of the gameplay scene's builder share: the scene, the UI helpers, the hub and the
// display's main groups, and what each part hands on to the parts after it. Each part (display,
// station, player, stock...) builds its objects and wires them to the hub here; the parts table
// (GameplayParts.h) says what each one makes and needs and runs them in its order.
//
// A handover is made by one part and read by later ones, by reference and never by name. Read before
// its part has run, it fails with one line that names it and the part that makes it.
#include <filesystem>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "scenes/UiBuilder.h"

class GameManager;
class SaveManager;
class UIBinding;
class EscapeCloser;
class InventorySystem;
class Button;
class Text;
class PlayerInputs;
class TimelineManager;

// A gameplay part run out of order: what it asked for, and who makes it.
class GameplayPartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the parts hand on, one entry per maker's bundle (the parts table's needs and makes).
enum class Handover : int { Display, Goods, Places, Fittings, PumpScreen, Player, CutScenes };

// Each handover's name in error lines and the part that makes it, in the enum's order.
struct HandoverInfo {
    const char* what;
    const char* maker;
};
inline constexpr HandoverInfo kHandovers[] = {
    {"the display's panels", "Hud"},      {"the stock's goods", "Stock"},
    {"the station's places", "Station"},  {"the shop's computer", "Shop"},
    {"the pump panel", "Forecourt"},      {"the player's inputs and hand", "Player"},
    {"the cut-scene manager", "FlyOver"},
};
static_assert(std::size(kHandovers) == static_cast<std::size_t>(Handover::CutScenes) + 1,
              "a row per handover");
constexpr const HandoverInfo& InfoOf(Handover h) {
    return kHandovers[static_cast<int>(h)];
}

// A bundle one part makes: empty until that part calls Make, and read with -> by the parts after it.
template <class T, Handover kWhich>
class Handed {
public:
    static constexpr Handover which = kWhich;
    void Make(T made) { value_ = std::move(made); }
    bool made() const { return value_.has_value(); }
    const T* operator->() const { return &get(); }
    const T& get() const {
        if (!value_)
            throw GameplayPartError(std::string("gameplay scene: ") + InfoOf(kWhich).what +
                                    " asked for before the " + InfoOf(kWhich).maker + " part made it");
        return *value_;
    }

private:
    std::optional<T> value_;
};

// Made by the display part: the panels and buttons the other parts fill or hold back.
struct DisplayParts {
    Text* energyText = nullptr;
    GameObject* energyPanel = nullptr;
    GameObject* energyPanelBody = nullptr;
    GameObject* energyPopup = nullptr;
    Text* energyPopupText = nullptr;
    GameObject* storePanelBody = nullptr;
    GameObject* settingsPanel = nullptr;
    GameObject* settingsPanelBody = nullptr;
    Button* storeButton = nullptr;
    Button* energyButton = nullptr;
};

// Made by the stock part: the stock with the catalogue's products, the catalogue's category names in
// category order (one counter each), and the display's buttons that open the market and the stock.
struct Goods {
    InventorySystem* stock = nullptr;
    std::vector<std::string> categories;
    Button* openMarketButton = nullptr;
    Button* openInventoryButton = nullptr;
};

// Made by the station part: the places on the forecourt and the road the other parts build on.
struct StationPlaces {
    GameObject* parkSpace = nullptr;  // the bay's gate
    GameObject* pumpIsland = nullptr;
    GameObject* fuelPump = nullptr;
    GameObject* pumpHolder = nullptr;  // where the nozzle hangs
    GameObject* carSpawnPoint = nullptr;
    GameObject* roadSpawnPoint1 = nullptr;
    GameObject* roadSpawnPoint2 = nullptr;
    GameObject* roadEndEast = nullptr;
    GameObject* roadEndWest = nullptr;
    GameObject* forecourtPath = nullptr;
    GameObject* roadPath1 = nullptr;
    GameObject* roadPath2 = nullptr;
    GameObject* playerStart = nullptr;
    std::vector<GameObject*> customerSpawns;  // where walk-in customers appear
    std::vector<GameObject*> garbagePlaces;   // where litter is dropped
};

// Made by the player part.
struct PlayerParts {
    PlayerInputs* inputs = nullptr;
    GameObject* gunContainer = nullptr;  // the hand the nozzle is carried in
};

// Made by the fly-over part.
struct CutScenes {
    TimelineManager* manager = nullptr;
};

// Made by the shop part.
struct ShopFittings {
    GameObject* computer = nullptr;
};

// Made by the forecourt part.
struct PumpScreen {
    GameObject* meterPanelBody = nullptr;
};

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
    std::filesystem::path flyOverFile;    // the opening fly-over

    Handed<DisplayParts, Handover::Display> display;
    Handed<Goods, Handover::Goods> goods;
    Handed<StationPlaces, Handover::Places> places;
    Handed<ShopFittings, Handover::Fittings> fittings;
    Handed<PumpScreen, Handover::PumpScreen> pumpScreen;
    Handed<PlayerParts, Handover::Player> player;
    Handed<CutScenes, Handover::CutScenes> cutScenes;

    bool Made(Handover h) const {
        switch (h) {
            case Handover::Display:
                return display.made();
            case Handover::Goods:
                return goods.made();
            case Handover::Places:
                return places.made();
            case Handover::Fittings:
                return fittings.made();
            case Handover::PumpScreen:
                return pumpScreen.made();
            case Handover::Player:
                return player.made();
            case Handover::CutScenes:
                return cutScenes.made();
        }
        return false;
    }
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
