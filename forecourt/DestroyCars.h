#pragma once
// The road's end: a trigger volume that removes what drives into it, 3 s later. A customer car
// ("Car") is counted off the forecourt at once, so the spawner may send the next one before this
// one has vanished; passing traffic ("road") is only removed.
#include "platform/Behaviour.h"
#include "platform/Ref.h"

class CarSpawningSystem;

class DestroyCars : public Behaviour {
public:
    static constexpr float kRemoveDelay = 3.0f;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<CarSpawningSystem> spawner_;
};
