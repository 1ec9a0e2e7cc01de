#pragma once
// The nozzle's holder at the pump. Using it drops the nozzle (from the hand or from a filler) and
// sends it home, then switches the holder off until the next pick-up. Every scene begins with the
// nozzle flying home.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "player/IInteractable.h"

class Slerper;
class PickObjects;
class BoxCollider;

class PutNozzleBack : public Behaviour, public IInteractable {
public:
    std::string info;

    void Interact() override;
    bool IsReady() override { return true; }
    std::string Info() override { return info; }
    void BackToHome();

    void Start() override;

private:
    Ref<Slerper> slrp;
    Ref<BoxCollider> BoxCollider_;
    Ref<PickObjects> pickObjects;
};
