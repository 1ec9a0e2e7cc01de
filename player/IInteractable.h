#pragma once
// What every object the player can use offers to the interaction probe (Interactor.h): a caption for
// the interaction button, whether the action is on offer now, and the action. Implemented by a
// behaviour on the object that the probe's ray reports (the rigid body's object when the collider
// belongs to one). Implementers: the nozzle, its holder, a car's fuel flap and filler, a car, a
// customer, a counter, the shop door and locks, the computer, loose crates, litter and the bin.
#include <string>

class IInteractable {
public:
    virtual ~IInteractable() = default;
    // Performs the action now (the player pressed the interaction button).
    virtual void Interact() = 0;
    // Whether the action is offered at this moment; the button shows only when true.
    virtual bool IsReady() = 0;
    // The interaction button's caption.
    virtual std::string Info() = 0;
};
