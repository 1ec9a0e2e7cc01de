#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SpringJoint.h"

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

glm::vec3 Rigidbody::velocity() const {
    return body_ && !isKinematic && body_->isActive() ? ToGlm(body_->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (body_ && !builtKinematic_) {
        body_->setLinearVelocity(ToBt(v));
        body_->activate(true);
    } else {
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

// ---------------------------------------------------------------- spring joint

SpringJoint::SpringJoint() = default;

SpringJoint::~SpringJoint() {
    if (Runtime::HasCurrent()) PhysicsWorld::Get().Remove(*this);
}

void SpringJoint::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void SpringJoint::OnDisable() {
    PhysicsWorld::Get().Remove(*this);
    // What it held up falls.
    if (Rigidbody* own = GetComponent<Rigidbody>()) own->WakeUp();
    if (Rigidbody* other = connectedBody.get()) other->WakeUp();
    pulled_.reset();
}

void SpringJoint::Apply(float) {
    Rigidbody* own = GetComponent<Rigidbody>();
    Rigidbody* other = connectedBody.get();
    btRigidBody* a = own && own->body_ && !own->isKinematic ? own->body_.get() : nullptr;
    btRigidBody* b = other && other->body_ && !other->isKinematic ? other->body_.get() : nullptr;
    if (!a && !b) return;
    const glm::vec3 pa = transform().TransformPoint(anchor);
    const glm::vec3 pb = other ? other->transform().TransformPoint(connectedAnchor) : connectedAnchor;
    // A sleeping body stays asleep while the joint pulls it just as it did when it fell asleep (a load
    // at rest on its spring); anything new about the pull (an end moved, other settings) wakes it.
    const Pull pull{pa, pb, spring, damper, minDistance, maxDistance};
    const bool changed = pulled_ != pull;
    pulled_ = pull;
    const glm::vec3 d = pb - pa;
    const float dist = glm::length(d);
    if (dist < 1e-6f) return;
    float stretch = 0.0f;
    if (dist > maxDistance) stretch = dist - maxDistance;
    if (dist < minDistance) stretch = dist - minDistance;
    if (stretch == 0.0f) return;
    if (changed) {
        if (a && !a->isActive()) a->activate(true);
        if (b && !b->isActive()) b->activate(true);
    }
    const glm::vec3 dir = d / dist;
    auto pointVelocity = [](btRigidBody* body, const glm::vec3& p) {
        if (!body) return glm::vec3(0.0f);
        return ToGlm(body->getVelocityInLocalPoint(ToBt(p) - body->getCenterOfMassPosition()));
    };
    const float closing = glm::dot(pointVelocity(b, pb) - pointVelocity(a, pa), dir);
    const glm::vec3 force = dir * (spring * stretch + damper * closing);
    if (a) a->applyForce(ToBt(force), ToBt(pa) - a->getCenterOfMassPosition());
    if (b) b->applyForce(ToBt(-force), ToBt(pb) - b->getCenterOfMassPosition());
}
