/*
 * The carried state lives in `equipped`, the body's kinematic flag and the collider's trigger
 * flag, which must change together.
 */
#include "player/PickupSystem.h"

#include "platform/GameObject.h"

void PickupSystem::Start() {
    rb->isKinematic = equipped;
    coll->isTrigger = equipped;
}

void PickupSystem::PickUp() {
    equipped = true;
    rb->isKinematic = true;
    coll->isTrigger = true;
    Transform& t = transform();
    t.SetParent(gunContainer.get());
    t.localPosition = glm::vec3(0.0f);
    t.SetLocalEulerAngles(glm::vec3(0.0f));
    t.localScale = glm::vec3(1.0f);
}

void PickupSystem::Drop() {
    equipped = false;
    transform().SetParent(nullptr);
    // Kinematic mode ends before the impulses, because forces do not move a kinematic body.
    rb->isKinematic = false;
    coll->isTrigger = false;
    rb->AddForce(fpscam->forward() * dropForwardForce, ForceMode::Impulse);
    rb->AddForce(fpscam->up() * dropUpwordForce, ForceMode::Impulse);
}
