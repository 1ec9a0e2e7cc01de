#pragma once
// A car's filler, behind the flap. Used with the nozzle in hand it starts the service: the nozzle
// travels into the filler, the pump panel opens with its counter at 0, the pump switches on and the
// demand needle turns to the litres the car in the bay wants. The filler is then used up for this
// car, unless the panel is closed before the sale is settled (Rearm). Used empty-handed it only
// writes a debug line.
//
// Its highlight pulses for as long as the filler exists: whenever the material's alpha reads exactly
// 1, a fade-out starts that steps the alpha 1, 0.95, ... 0 every 0.05 s of game time and then back to
// 1. The pulse routines die with the filler.
#include <string>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "player/IInteractable.h"

class Slerper;
class GameManager;
class LitreMeter;
class ParkSPace;
class BoxCollider;
class PickObjects;
class MeshRenderer;
class CarCustomer;
class Material;

class Tank : public Behaviour, public IInteractable {
public:
    std::string info;

    static constexpr float kPulseStep = 0.05f;

    void Interact() override;
    bool IsReady() override;
    std::string Info() override { return info; }
    // The panel was closed before the sale was settled: the filler can be used again.
    void Rearm();

    void Start() override;
    void Update() override;

private:
    Routine FadeOut();
    Material* Highlight() const;

    Ref<Slerper> slrp;
    Ref<GameObject> nozle;
    Ref<GameManager> GM;
    Ref<LitreMeter> meter;
    Ref<ParkSPace> ps;
    Ref<BoxCollider> boxCollider;
    Ref<BoxCollider> nozzleCollider;
    Ref<PickObjects> pickObjects;
    Ref<MeshRenderer> renderer;
    Ref<CarCustomer> car_;
    Material* material_ = nullptr;
};
