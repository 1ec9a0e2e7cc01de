#pragma once
// A customer car's front sensor: touching the "back" collider of the car ahead holds the car until
// it no longer touches it (a car that vanishes at the road's end lets go of the car behind it).
#include "platform/Behaviour.h"
#include "platform/Ref.h"

class CarBrakes;

class Carcollider : public Behaviour {
public:
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    // The car's brakes hold both its path follower and its wheel spinner.
    Ref<CarBrakes> brakes_;
};
