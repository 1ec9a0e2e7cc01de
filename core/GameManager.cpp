/*
 * Brings up the gameplay scene's parts in a fixed order, then keeps the experience count and the
 * state that depends on the shop level. Gains and losses change the stored count at once, while
 * the bar follows frame by frame; a gain past the maximum only arms the level-up, which fires when
 * the bar has visibly filled. The level-up stores the new shop level through the wallet, and a
 * reload reads it back and applies it to stock, counters and tasks. The screen actions pair each
 * panel's visibility with a time scale.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ads/AddsCalling.h"
#include "core/AudioController.h"
#include "core/GameTables.h"
#include "core/LevelManager.h"
#include "core/PrefKeys.h"
#include "core/SaveManager.h"
#include "core/UIBinding.h"
#include "forecourt/PickObjects.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SaveTransaction.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "shop/Counter.h"
#include "shop/CounterManager.h"
#include "shop/ShopDoor.h"
#include "shop/Spawner.h"
#include "shop/TradeManager.h"
#include "stock/InventorySystem.h"
#include "stock/Product.h"

Ref<GameManager> GameManager::instance;

void GameManager::Awake() {
    if (GameObject* n = nozzle.get()) pickObjects = n->GetComponent<PickObjects>();
    if (maxXptext) maxXptext->text = std::to_string(maxXp);
    // Published before the Initialize calls below, so a part that looks the hub up through
    // `instance` while starting finds it.
    instance = this;
    saveManager->Initialize();
    if (inventorySystem) inventorySystem->Initialize();
    // The display subscribes before the wallet sends its totals below, so it shows them.
    uiBinding->Initialize();
    if (tradeManager) tradeManager->Initialize();
    // Read after the wallet is initialized and before the calls below that depend on the level:
    // the stock's items, the door check and ShowCounters.
    level = saveManager->GetCurrentLevel();
    if (inventorySystem) inventorySystem->LevelBasedItems();
    if (levelManager) levelManager->Initialize();
    saveManager->AddCash(0);
    saveManager->AddGold(0);
    if (spawner) spawner->Initialize();
    // The first shop level starts closed, so no customer comes before the player opens the shop.
    if (level == 1 && door) door->Toggle(false);
    ShowCounters();
    if (inventorySystem) inventorySystem->LevelBasedItems();
    currentXp = Prefs::GetInt(PrefKey::kCurrentXp, 0);
    reserved_Xp = Prefs::GetInt(PrefKey::kReservedXp, 0);
    levelNum = Prefs::GetInt(PrefKey::kLevelXp, 0);
    if (levelText) levelText->text = std::to_string(levelNum);
}

void GameManager::Start() {
    // A scene's own controller gives way to one an earlier scene left running.
    if (AudioController::instance) audioController = AudioController::instance;
    if (audioController) audioController->PlayMusicLoop(0);
}

void GameManager::OnDestroy() {
    // Customers and others torn down with the scene after the hub must not reach a hub half gone.
    if (instance.get() == this) instance.reset();
}

void GameManager::OnEnable() {
    if (Enviorment) Enviorment->SetActive(true);
}

void GameManager::ShowCounters() {
    // Hiding every counter first makes the result depend on the level alone, whatever the scene or
    // an earlier call left showing.
    for (auto& c : counters)
        if (c) c->gameObject().SetActive(false);
    // The smaller of the level's rule and the counters wired: level 3 opens indices 0 to 2, and
    // level 10 in a shop of five opens all five.
    const int open = std::min(LevelRulesAt(level).countersOpen, static_cast<int>(counters.size()));
    for (int j = 0; j < open; ++j) {
        if (Counter* c = counters[static_cast<size_t>(j)].get()) {
            c->gameObject().SetActive(true);
            c->Activate();
        }
    }
}

void GameManager::ActivateAllCounters() {
    const int open = std::min(level, static_cast<int>(counters.size()));
    for (int j = 0; j < open; ++j)
        if (Counter* c = counters[static_cast<size_t>(j)].get()) c->Activate();
}

Transform* GameManager::GetCounterFromProduct(const Product& product) {
    const int type = product.data.productType;
    // The range is checked while the type is still signed; a negative one cast to size_t would
    // become a huge index.
    if (type < 0 || type >= static_cast<int>(counters.size())) return nullptr;
    Counter* c = counters[static_cast<size_t>(type)].get();
    return c ? c->placeToStand.get() : nullptr;
}

void GameManager::Update() {
    if (!xpfillimage) return;
    const float target = static_cast<float>(currentXp) / static_cast<float>(maxXp);
    const float current = xpfillimage->fillAmount();
    const float step = 0.3f * Time::deltaTime();
    // The bar moves 0.3 of its width per second of game time, and lands exactly on the target once
    // within one step. That snap is what lets the comparison with 1.0f below succeed, as 500 / 500
    // is exactly 1.
    const float next =
        std::abs(target - current) <= step ? target : current + (target > current ? step : -step);
    xpfillimage->SetFillAmount(next);
    if (xpfillimage->fillAmount() == 1.0f && check1) LevelUp();
}

void GameManager::AddXp(int amount) {
    GainXp(amount);
    Prefs::Save();
}

void GameManager::GainXp(int amount) {
    if (xpText) xpText->text = "+" + std::to_string(amount);
    const long long sum = static_cast<long long>(currentXp) + amount;
    // With a maximum of 500, a gain of 50 at 480 makes 530: 30 go into the reserve, the count
    // stops at 500 and the level-up is armed.
    if (sum > maxXp) {
        reserved_Xp = static_cast<int>(std::min<long long>(sum - maxXp, std::numeric_limits<int>::max()));
        Prefs::SetInt(PrefKey::kReservedXp, reserved_Xp);
        currentXp = maxXp;
        Prefs::SetInt(PrefKey::kCurrentXp, currentXp);
        check1 = true;
    } else {
        currentXp = static_cast<int>(std::max<long long>(sum, std::numeric_limits<int>::min()));
    }
    if (xpTextObject) xpTextObject->SetActive(true);
    Prefs::SetInt(PrefKey::kCurrentXp, currentXp);
}

// The count has no floor at zero: losing 50 at 20 leaves -30, which later gains must make up
// first. The reserve and an armed level-up are left as they are.
void GameManager::XpLoss(int amount) {
    currentXp = static_cast<int>(
        std::max<long long>(static_cast<long long>(currentXp) - amount, std::numeric_limits<int>::min()));
    Prefs::SetInt(PrefKey::kCurrentXp, currentXp);
    Prefs::Save();
}

void GameManager::LevelUp() {
    // Cleared before GainXp, which adds to the current count: a reserve of 30 then gives 30, and
    // the emptied bar climbs to 0.06.
    currentXp = 0;
    xpfillimage->SetFillAmount(0.0f);
    {
        // The experience carried over, the level count and the new shop level: one commit.
        SaveTransaction together;
        // The overflow carries into the new level; a reserve above maxXp fills the bar again but waits
        // for the next gain to arm another level-up, since check1 is cleared after this.
        GainXp(reserved_Xp);
        check1 = false;
        levelNum += 1;
        Prefs::SetInt(PrefKey::kLevelXp, levelNum);
        saveManager->UnlockNextLevel();
    }
    AudioController::PlayEffect(SoundEffect::LevelUp);
    ShowAds();
    if (levelText) levelText->text = std::to_string(levelNum);
}

void GameManager::Reload() {
    if (uiBinding && uiBinding->levelUnlockedScreen) uiBinding->levelUnlockedScreen->SetActive(false);
    // The level is read again first, because the stock, the counters and the camera index below
    // all use it.
    level = saveManager->GetCurrentLevel();
    if (inventorySystem) inventorySystem->LevelBasedItems();
    ShowCounters();
    // The view flies to the newest counter; after the highest level that is the last one again.
    if (counterManager) counterManager->AnimateOnCounter(level - 1);
    if (levelManager) levelManager->UpdateTasks();
}

void GameManager::Pause(bool state) {
    AudioController::PlayEffect(SoundEffect::PanelClick);
    Time::SetTimeScale(state ? kPausedTimeScale : 1.0f);
    uiBinding->HideUI(!state);
    uiBinding->pausedScreen->SetActive(state);
}

void GameManager::OpenStoreState(bool state) {
    // A second request to open stops before the click sound; a request to close always runs
    // through.
    if (uiBinding->storeUI->activeSelf() && state) return;
    AudioController::PlayEffect(SoundEffect::PanelClick);
    Time::SetTimeScale(state ? kPanelTimeScale : 1.0f);
    uiBinding->controlButtons->SetActive(!state);
    uiBinding->storeUI->SetActive(state);
}

void GameManager::OpenSettings(bool state) {
    AudioController::PlayEffect(SoundEffect::PanelClick);
    Time::SetTimeScale(state ? kPanelTimeScale : 1.0f);
    uiBinding->settings->SetActive(state);
}

void GameManager::OpenHungerPanel(bool state) {
    Time::SetTimeScale(state ? kPanelTimeScale : 1.0f);
    uiBinding->hungerPanel->SetActive(state);
    uiBinding->controlButtons->SetActive(!state);
    uiBinding->OtherButtons(!state);
}

void GameManager::Quit() {
    // Quitting from the pause panel would otherwise take its slowed time scale into the scene
    // load.
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene("MainMenu");
}

void GameManager::ShowAds() {
    // Nothing thrown here may escape: LevelUp still has its level text to write after this call.
    try {
        AddsCalling::showAds();
    } catch (...) {
        Debug::Log("Ads not Availabe");
    }
}

void GameManager::ShowRewardAds() {
    try {
        AddsCalling::ShowReward();
    } catch (...) {
        Debug::Log("Ads not Availabe");
    }
}

void GameManager::OpenMeter() {
    meter->SetActive(true);
}

void GameManager::CloseMeter() {
    meter->SetActive(false);
}
