#include "core/SaveManager.h"

#include <cmath>
#include <limits>

#include "core/AudioController.h"
#include "core/ChangeRecord.h"
#include "core/GameManager.h"
#include "core/UIBinding.h"
#include "platform/Format.h"
#include "platform/Prefs.h"

namespace {
// Totals never wrap around: a sum beyond the 32-bit range stays at its end.
int ClampToInt(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Fuel amounts are single precision, and the pop-ups and totals must match what the pump shows, so
// ordinary totals are summed in float. Float holds every whole number only up to 2^24; beyond that
// the sum is done in double so a large balance is not rounded away.
long long FuelTotal(int stored, float amount, bool add) {
    constexpr float kExact = 16777216.0f;
    const float f = add ? static_cast<float>(stored) + amount : static_cast<float>(stored) - amount;
    if (std::abs(static_cast<float>(stored)) < kExact && std::abs(f) < kExact && std::isfinite(f))
        return static_cast<long long>(std::trunc(f));
    const double d = add ? static_cast<double>(stored) + amount : static_cast<double>(stored) - amount;
    if (!std::isfinite(d)) return d > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    if (d > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (d < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<long long>(std::trunc(d));
}
}  // namespace

void SaveManager::Initialize() {
    if (Prefs::GetInt(FIRST_TIME, 0) != 0) return;
    Prefs::SetInt(FIRST_TIME, 1);
    Prefs::SetInt(LEVEL_KEY, 1);
    Prefs::SetInt(CASH_KEY, startingCash);
    Prefs::SetInt(GOLD_KEY, startingGold);
    Prefs::SetInt(PrefKey::kNormalFuel, startingNormalFuel);
    Prefs::SetInt(PrefKey::kHighOctaneFuel, startingHighOctaneFuel);
    Prefs::SetInt(PrefKey::kDieselFuel, startingDieselFuel);
    Prefs::SetInt(TARGET_KEY, 0);
    Prefs::SetInt(PrefKey::kMusic, 1);
    Prefs::SetInt(PrefKey::kSfx, 1);
    // A sound player made by an earlier scene applied the switches while they still read muted.
    if (AudioController* audio = AudioController::instance.get()) audio->Refresh();
}

int SaveManager::GetCurrentLevel() {
    const int level = Prefs::GetInt(LEVEL_KEY, 0);
    levelUpdater.Invoke(level);
    return level;
}

void SaveManager::ShowCashPopup(const std::string& text, bool gain) {
    if (cashText) {
        cashText->color = gain ? Color::Green() : Color::Red();
        cashText->text = text;
    }
}

void SaveManager::StoreCash(long long total) {
    const int clamped = ClampToInt(total);
    ChangeRecord::Cash(static_cast<long long>(clamped) - Prefs::GetInt(CASH_KEY, 0));
    Prefs::SetInt(CASH_KEY, clamped);
    Prefs::Save();
    // The hub's first AddCash may come before the sound player exists; then it is silent.
    AudioController::PlayEffect(SoundEffect::CashChange);
    if (cashTextObject) cashTextObject->SetActive(true);
    cashUpdater.Invoke(clamped);
}

void SaveManager::AddCash(int amount) {
    if (amount < 0)
        ShowCashPopup(std::to_string(amount), false);
    else
        ShowCashPopup("+" + std::to_string(amount), true);
    StoreCash(static_cast<long long>(Prefs::GetInt(CASH_KEY, 0)) + amount);
}

void SaveManager::AddFuelCash(float amount) {
    ShowCashPopup("+" + Format::General(amount), true);
    StoreCash(FuelTotal(Prefs::GetInt(CASH_KEY, 0), amount, true));
}

void SaveManager::MinusCash(float amount) {
    ShowCashPopup("-" + Format::General(amount), false);
    StoreCash(FuelTotal(Prefs::GetInt(CASH_KEY, 0), amount, false));
}

void SaveManager::AddGold(int amount) {
    const int total = ClampToInt(static_cast<long long>(Prefs::GetInt(GOLD_KEY, 0)) + amount);
    ChangeRecord::Gold(static_cast<long long>(total) - Prefs::GetInt(GOLD_KEY, 0));
    Prefs::SetInt(GOLD_KEY, total);
    Prefs::Save();
    goldUpdater.Invoke(total);
}

void SaveManager::UnlockNextLevel() {
    GameManager* hub = GameManager::instance.get();
    const int maxLevels = hub ? hub->maxLevels : 5;
    int level = Prefs::GetInt(LEVEL_KEY, 0) + 1;
    if (level > maxLevels) level = maxLevels;
    Prefs::SetInt(LEVEL_KEY, level);
    Prefs::SetInt(TARGET_KEY, 0);
    Prefs::Save();
    levelUpdater.Invoke(level);
    if (hub) {
        hub->Reload();
        if (hub->uiBinding && hub->uiBinding->levelUnlockedScreen)
            hub->uiBinding->levelUnlockedScreen->SetActive(true);
    }
}

int SaveManager::GetCurrentTarget() {
    return Prefs::GetInt(TARGET_KEY, 0);
}

void SaveManager::SetCurrentTarget(int count) {
    Prefs::SetInt(TARGET_KEY, count);
}

bool SaveManager::HasEnoughCash(int amount) {
    return Prefs::GetInt(CASH_KEY, 0) >= amount;
}

bool SaveManager::HasEnoughGold(int amount) {
    return Prefs::GetInt(GOLD_KEY, 0) >= amount;
}
