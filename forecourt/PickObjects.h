#pragma once
// The fuel nozzle's pick-up. Using the nozzle hangs it from the player's hand holder (its collider
// turns into a trigger, so it can leave the pump's "range" as the player walks off), lets the player
// walk, switches the holder at the pump on and plays the pick-up sound; during the tutorial the banner
// then asks for the car's filler. Picking it up ends any travel it was on. Drop() lets go where it is.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "player/IInteractable.h"

class BoxCollider;
class Slerper;

class PickObjects : public Behaviour, public IInteractable {
public:
    std::string info;
    Ref<BoxCollider> coll;
    bool isPicked = false;
    // Raised after each pick-up (the tutorial's steps listen).
    Event<> pickedUp;

    void Interact() override;
    bool IsReady() override { return true; }
    std::string Info() override { return info; }
    void Drop();
    // Hanging from the hand holder now (not in a filler, not travelling).
    bool inHand() const;

    void Start() override;

private:
    void PickUp();
    void TakeReferences();
    Ref<Transform> gunContainer;
    Ref<BoxCollider> pumpCollider;
    Ref<Slerper> slerper_;
};
