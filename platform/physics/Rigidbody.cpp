/*
 * Collects pushes for the physics step and reports the state of the Bullet body. AddForce only
 * adds to pending sums, one per mode, while SetVelocity and WakeUp act at once on a body that was
 * built dynamic. Enabling and disabling join and leave the body list that the physics world
 * observes.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/PhysicsWorld.h"

using namespace physics_glue;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    Leave();
    if (world_) world_->Remove(*this);
}

void Rigidbody::OnEnable() {
    Join();
}

void Rigidbody::OnDisable() {
    Leave();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

// Tests the live isKinematic flag, so a body just switched to kinematic reads zero even before it
// is rebuilt.
glm::vec3 Rigidbody::velocity() const {
    return body_ && !isKinematic && body_->isActive() ? ToGlm(body_->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (body_ && !builtKinematic_) {
        body_->setLinearVelocity(ToBt(v));
        body_->activate(true);
    } else {
        // Replaces any velocity change AddForce has pending; later VelocityChange calls add to it.
        pendingVelocityChange_ = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ && !isKinematic && body_->isActive() ? ToGlm(body_->getAngularVelocity()) : glm::vec3(0.0f);
}

bool Rigidbody::isSleeping() const {
    return body_ && !builtKinematic_ && !body_->isActive();
}

void Rigidbody::WakeUp() {
    // A body not built yet, or about to be rebuilt, starts awake anyway.
    if (body_ && !builtKinematic_) body_->activate(true);
}
