#pragma once
// The player's energy: every counted trade with a customer uses `reduction` of it (LevelManager),
// and at or below zero onEnergyDepleted is raised, again on every further trade. The energy panel's
// buy button refills it for `price` cash; a reward refills it for free. Energy is not saved: it starts
// full at every start of the gameplay scene. What the events do is the scene's choice.
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

class EnegySystem : public Behaviour {
public:
    static Ref<EnegySystem> instance;  // the gameplay scene's, set at creation

    int maxEnergy = 30;
    int remainingEnergy = 30;  // may fall below 0
    int reduction = 2;
    int price = 200;
    Ref<Text> energyText;  // remaining "/" maximum
    Event<> onEnergyDepleted;
    Event<> onEnergyReset;
    // Raised with the change (new minus old: -2 for a trade, +N for a refill) whenever a trade or a
    // refill moves the energy, after the text is written; a refill at full energy raises nothing. The
    // display shows it beside the energy box, so energy is never spent unseen.
    Event<int> onEnergyChanged;

    void DepleteEnergy();
    // Refill for cash: nothing happens unless the wallet holds at least `price`.
    void BuyEnergy();
    // Refill for free (rewards).
    void ResetEnergy();

    void Awake() override;
    void Start() override;

private:
    void WriteText();
    void RaiseChange(int before);
};
