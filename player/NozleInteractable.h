#pragma once
// The second target slot of the interaction probe, with its own button. Nothing in the game
// implements it: the probe only ever clears the slot and hides that button.
#include <string>

class NozleInteractable {
public:
    virtual ~NozleInteractable() = default;
    virtual void Interact() = 0;
    virtual bool IsReady() = 0;
    virtual std::string Info() = 0;
};
