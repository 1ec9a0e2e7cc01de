#include "core/EnegySystem.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/GameManager.h"
#include "core/SaveManager.h"

Ref<EnegySystem> EnegySystem::instance;

void EnegySystem::Awake() {
    instance = this;
}

void EnegySystem::Start() {
    remainingEnergy = maxEnergy;
    WriteText();
}

void EnegySystem::WriteText() {
    if (energyText) energyText->text = std::to_string(remainingEnergy) + "/" + std::to_string(maxEnergy);
}

void EnegySystem::DepleteEnergy() {
    // A player who keeps trading without refilling sinks without end; stop at the int's floor.
    const int before = remainingEnergy;
    const long long next = static_cast<long long>(remainingEnergy) - reduction;
    remainingEnergy =
        next < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min() : static_cast<int>(next);
    WriteText();
    RaiseChange(before);
    if (remainingEnergy <= 0) onEnergyDepleted.Invoke();
}

void EnegySystem::BuyEnergy() {
    GameManager* hub = GameManager::instance.get();
    SaveManager* wallet = hub ? hub->saveManager.get() : nullptr;
    // A missing hub or wallet counts as not being able to pay.
    if (!wallet || !wallet->HasEnoughCash(price)) return;
    wallet->AddCash(-price);
    ResetEnergy();
}

void EnegySystem::ResetEnergy() {
    const int before = remainingEnergy;
    remainingEnergy = maxEnergy;
    WriteText();
    RaiseChange(before);
    onEnergyReset.Invoke();
}

void EnegySystem::RaiseChange(int before) {
    // In 64 bits: a refill from far below zero is a change beyond the int range; it is clamped.
    const long long change = static_cast<long long>(remainingEnergy) - before;
    if (change == 0) return;
    onEnergyChanged.Invoke(static_cast<int>(
        std::clamp<long long>(change, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}
