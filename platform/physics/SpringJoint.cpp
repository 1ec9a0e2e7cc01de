#include "platform/physics/SpringJoint.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace physics_glue;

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

namespace {

struct End {
    btRigidBody* body = nullptr;  // null: a fixed point (kinematic, static or no body)
    glm::vec3 point{0.0f};

    glm::vec3 Velocity() const {
        if (!body) return glm::vec3(0.0f);
        return ToGlm(body->getVelocityInLocalPoint(ToBt(point) - body->getCenterOfMassPosition()));
    }
    // What gravity and the forces already applied will add to its velocity per second in this step.
    glm::vec3 Acceleration() const {
        if (!body) return glm::vec3(0.0f);
        return ToGlm(body->getTotalForce() * body->getInvMass() + body->getGravity());
    }
    // How much an impulse of 1 along `n` at the point changes the point's speed along `n`.
    float Compliance(const glm::vec3& n) const {
        return body ? body->computeImpulseDenominator(ToBt(point), ToBt(n)) : 0.0f;
    }
    void Push(const glm::vec3& impulse) const {
        if (body) body->applyImpulse(ToBt(impulse), ToBt(point) - body->getCenterOfMassPosition());
    }
};

// The impulse along the joint (negative pulls the ends together) of a backward-Euler step of a
// one-sided spring: `reach` is how far past its bound the step would carry the ends without the joint
// (negative: still that far inside the slack), `now` how far past it they are now, `speed` how fast
// they move apart along the joint.
float SpringImpulse(float reach, float now, float speed, float compliance, float k, float c, float dt) {
    if (reach <= 0.0f) return 0.0f;
    // Inside the slack the ends travel freely until they reach the bound: only the rest of the step's
    // motion meets the damper.
    if (now < 0.0f) speed = std::min(speed, reach / dt);
    const float impulse = -dt * (k * reach + c * speed) / (1.0f + dt * compliance * (k * dt + c));
    return std::min(impulse, 0.0f);
}

}  // namespace

void SpringJoint::Apply(float dt) {
    if (dt <= 0.0f) return;
    Rigidbody* own = GetComponent<Rigidbody>();
    Rigidbody* other = connectedBody.get();
    End a{own && own->body_ && !own->isKinematic ? own->body_.get() : nullptr,
          transform().TransformPoint(anchor)};
    End b{other && other->body_ && !other->isKinematic ? other->body_.get() : nullptr,
          other ? other->transform().TransformPoint(connectedAnchor) : connectedAnchor};
    if (!a.body && !b.body) return;
    // A sleeping body stays asleep while the joint pulls it just as it did when it fell asleep (a load
    // at rest on its spring); anything new about the pull (an end moved, other settings) wakes it.
    const Pull pull{a.point, b.point, spring, damper, minDistance, maxDistance};
    const bool changed = pulled_ != pull;
    pulled_ = pull;
    if (changed) {
        if (a.body && !a.body->isActive()) a.body->activate(true);
        if (b.body && !b.body->isActive()) b.body->activate(true);
    }
    if (a.body && !a.body->isActive()) a.body = nullptr;
    if (b.body && !b.body->isActive()) b.body = nullptr;
    if (!a.body && !b.body) return;

    const glm::vec3 d = b.point - a.point;
    const float dist = glm::length(d);
    if (dist < 1e-6f) return;
    // Where the step would leave the ends if the joint did nothing. The spring is stretched by how far
    // that is past the bound, so it sees the step's motion across the joint too (a swinging load): a
    // spring that saw only the motion along it now would lag behind and feed the swing. It pulls
    // along the joint's direction halfway through the step; pulling along the direction at either end
    // of it would brake the swing or feed it.
    const glm::vec3 drift = (b.Velocity() - a.Velocity() + (b.Acceleration() - a.Acceleration()) * dt) * dt;
    const float aheadDist = glm::length(d + drift);
    const glm::vec3 mid = d + 0.5f * drift;
    const float midDist = glm::length(mid);
    const glm::vec3 n = midDist > 1e-6f ? mid / midDist : d / dist;
    const float speed = glm::dot(drift, n) / dt;
    const float compliance = a.Compliance(n) + b.Compliance(n);
    if (compliance <= 0.0f) return;
    const float k = std::max(0.0f, spring);
    const float c = std::max(0.0f, damper);

    // Too far apart: pulled together. Too close (a minimum distance): pushed apart, the same spring
    // seen from the other side.
    float along = SpringImpulse(aheadDist - maxDistance, dist - maxDistance, speed, compliance, k, c, dt);
    if (along == 0.0f && minDistance > 0.0f)
        along = -SpringImpulse(minDistance - aheadDist, minDistance - dist, -speed, compliance, k, c, dt);
    if (along == 0.0f) return;
    b.Push(n * along);
    a.Push(-n * along);
    // A stiff, heavily damped spring creeps the last of the way to where it carries its load, slower
    // than a body falls asleep (the damper, not the spring, holds most of the load meanwhile): keep the
    // ends awake while they still creep and the spring alone does not yet hold what pulls them apart.
    const float holding = -glm::dot(b.Acceleration() - a.Acceleration(), n) * dt / compliance;
    const float springAlone = -dt * k * std::max(0.0f, dist - maxDistance);
    const float creep = glm::dot(b.Velocity() - a.Velocity(), d / dist);
    if (std::abs(springAlone - holding) > 0.01f * std::abs(holding) && std::abs(creep) > 1e-5f) {
        if (a.body) a.body->activate();
        if (b.body) b.body->activate();
    }
}
