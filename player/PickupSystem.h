#pragma once
// A loose object the player can carry: picked up through the interaction probe (the crate's caption
// is "Show <info> inventory"), carried at `gunContainer` in front of the camera as a kinematic
// trigger, and thrown down by Drop(), which a scene button calls. Every reference and both forces
// are scene data. Neither operation checks the current state: a second pick-up stacks at the anchor,
// a Drop of a lying object still throws it.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/IInteractable.h"

class PickupSystem : public Behaviour, public IInteractable {
public:
    std::string info;
    Ref<Rigidbody> rb;
    Ref<BoxCollider> coll;
    Ref<Transform> gunContainer;
    Ref<Transform> fpscam;
    float dropForwardForce = 0.0f;
    float dropUpwordForce = 0.0f;
    bool equipped = false;

    std::string Info() override { return "Show " + info + " inventory"; }
    bool IsReady() override { return true; }
    void Interact() override { PickUp(); }

    void PickUp();
    void Drop();

    void Start() override;
};
