#pragma once
// Spins a car's four wheels (its first four children) about their own x axes at a fixed 60 turns
// per second of game time, whatever the car's real speed. Customer cars switch it off while they
// stand at the bay or in a queue.
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class CarTyresRotate : public Behaviour {
public:
    static constexpr float kDegreesPerSecond = 21600.0f;

    void Start() override;
    void Update() override;

private:
    Ref<GameObject> tyre1, tyre2, tyre3, tyre4;
};
