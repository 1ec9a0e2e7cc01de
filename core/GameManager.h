#pragma once
// The hub of the gameplay scene. Exactly one is placed there; at creation it publishes itself in
// `instance` and starts the gameplay parts in a fixed order (wallet, stock, display, trading, level,
// targets, spawner, shop door, counters), instead of letting each part start itself. Every other
// gameplay behaviour reaches the wallet, the stock, the display and the rest through its references,
// copied at their own Start (which always comes after the hub's creation).
//
// It owns experience: the bar, the experience level count and the level-up that unlocks the next shop
// level. Two level numbers live side by side and are never merged: `level` is the unlocked shop level
// (the number of open counters and categories, capped at maxLevels), `levelNum` the experience level
// count (uncapped, shown by the bar).
//
// It also offers the screen-level actions bound to the display's buttons: pause, the store, settings
// and energy panels (which slow game time almost to a stop instead of stopping it), quit to the menu,
// and the advert requests, whose failures are only logged.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

class AudioController;
class LevelManager;
class SaveManager;
class InventorySystem;
class MarketPlace;
class UIBinding;
class FirstPersonController;
class Counter;
class CounterManager;
class ShopDoor;
class ShopManager;
class Product;
class Spawner;
class TradeManager;
class CarSpawningSystem;
class LitreMeter;
class ParkSPace;
class Slerper;
class FuelTypes;
class PickObjects;
class GarbageSystem;
class PutGarbageinContainer;
class BoxCollider;

class GameManager : public Behaviour {
public:
    static Ref<GameManager> instance;

    int reserved_Xp = 0;
    Ref<SaveManager> saveManager;
    Ref<InventorySystem> inventorySystem;
    Ref<MarketPlace> market;
    Ref<LevelManager> levelManager;
    // Shows a newly unlocked counter after a level-up, then reloads the scene.
    Ref<CounterManager> counterManager;
    Ref<UIBinding> uiBinding;
    // Runs the one trade with a customer that can be under way.
    Ref<TradeManager> tradeManager;
    Ref<Image> xpfillimage;
    int currentXp = 0;
    int maxXp = 500;
    Ref<Text> maxXptext;
    Ref<Text> levelText;
    bool check1 = false;
    Ref<ShopDoor> door;
    int level = 1;
    int maxLevels = 5;
    // Brings the walk-in customers.
    Ref<Spawner> spawner;
    // The shop's product counters in category order (index = product type = counter_id); counters
    // below `level` are shown and activated, the rest hidden.
    std::vector<Ref<Counter>> counters;
    // Opens and closes the shop for customers (the door sign calls it).
    Ref<ShopManager> shopManager;
    // The first-person shot (a live virtual camera on the player's eye), hidden while the unlock show
    // films the new counter; not the camera that renders, which keeps drawing whatever shot is live.
    Ref<GameObject> fpCamera;
    Ref<GameObject> meter;
    int levelNum = 0;
    // The forecourt: the car spawner, the pump's demand gauge, the bay, the nozzle with its travel,
    // pick-up and pump controller, the hand holder it hangs from and the holder's collider at the pump.
    Ref<CarSpawningSystem> carSpawningSystem;
    Ref<LitreMeter> litreMeter;
    Ref<ParkSPace> parkSPace;
    Ref<::Slerper> Slerper;
    Ref<GameObject> nozzle;
    Ref<FuelTypes> fuelTypes;
    Ref<PickObjects> pickObjects;
    Ref<Transform> gunContainer;
    Ref<BoxCollider> nozzlePlacementCollider;
    Ref<GameObject> xpTextObject;
    Ref<Text> xpText;
    Ref<Transform> player;
    Ref<Transform> fpscam;
    Ref<::FirstPersonController> FirstPersonController;
    Ref<GameObject> Enviorment;
    // The sound player; at the first frame this becomes the one surviving scene loads.
    Ref<AudioController> audioController;
    // The litter chore (player/GarbageSystem.h): each litter behaviour reads these once at its Start.
    Ref<GarbageSystem> garbageSystem;
    Ref<Transform> garbageContainer;  // where the carried bin hangs in front of the camera
    Ref<BoxCollider> garbageBincollider;
    Ref<GameObject> dustbinFullText;
    Ref<PutGarbageinContainer> putGarbageinContainer;
    Ref<GameObject> dustbinGarbageimg;
    Ref<GameObject> putgarbageinBin;

    // Experience. Every change is flushed at once, as cash is, so a crash keeps what was earned.
    void AddXp(int amount);
    void XpLoss(int amount);
    void Reload();

    // Counters
    // Where a customer wanting `product` stands: the placeToStand of the counter of its category;
    // null when the shop has no such counter.
    Transform* GetCounterFromProduct(const Product& product);
    // Refreshes the shelves of the open counters; the stock calls it after every change.
    void ActivateAllCounters();

    // Screen actions bound to buttons
    void Pause(bool state);
    void OpenStoreState(bool state);
    void OpenSettings(bool state);
    void OpenHungerPanel(bool state);
    void Quit();
    void ShowAds();
    void ShowRewardAds();
    void OpenMeter();
    void CloseMeter();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static constexpr float kPausedTimeScale = 0.0001f;
    static constexpr float kPanelTimeScale = 0.00001f;

private:
    // AddXp without the flush: the level-up stores its gain and the new count, then unlocking the
    // shop level flushes them together with the level.
    void GainXp(int amount);
    void LevelUp();
    void ShowCounters();
};
