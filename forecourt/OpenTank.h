#pragma once
// A car's fuel flap. Using it swings the flap open ("open tank"), switches its own collider off (it
// opens once) and the filler's on, so the filler can be found by the interaction probe. Only the car
// standing at the bay offers its flap: a queued car's filler would be used up before it could be served.
// While the tutorial runs, opening the flap moves the banner on to the choice of fuel and shows the
// tutorial's step object 2 (the other steps' objects stay as they are).
#include <string>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "player/IInteractable.h"

class BoxCollider;
class Animator;
class CarCustomer;

class OpenTank : public Behaviour, public IInteractable {
public:
    std::string info;
    Ref<GameObject> tankDoor;
    Ref<BoxCollider> tankInner;

    void Interact() override;
    bool IsReady() override;
    std::string Info() override { return info; }

    void Start() override;

private:
    Ref<Animator> anim;
    Ref<BoxCollider> tankCollider;
    Ref<CarCustomer> car_;
};

// Whether `car` is the one standing at the bay now.
bool IsParkedAtBay(const CarCustomer* car);
