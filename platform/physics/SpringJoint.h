#pragma once
// Joins two points: `anchor` on this object and `connectedAnchor` on `connectedBody` (a world point
// when there is none). Either end's body is pulled when it is dynamic; an end with no body, or a
// kinematic one, stays where it is (a nozzle carried in the hand goes where it is carried, and the
// hose does not hold it back). Slack between `minDistance` and `maxDistance`; beyond them a spring of
// stiffness `spring` with damping `damper` draws the ends back (the fuel hose's load hangs from it).
//
// The spring is stepped implicitly (backward Euler along the joint, knowing what gravity and the other
// forces will do in the same step), so a spring far too stiff for the step, as the hose's is (its load
// sags only a centimetre), settles instead of flinging its load away, at any step length. It acts in
// each physics step before Bullet integrates, as an impulse at the anchors, and only while the ends
// are outside the slack or the step would carry them out of it.
#include <optional>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Ref.h"

class Rigidbody;

class SpringJoint : public Behaviour {
public:
    SpringJoint();
    ~SpringJoint() override;

    Ref<Rigidbody> connectedBody;
    // In this object's local space.
    glm::vec3 anchor{0.0f};
    // In the connected body's local space, or world space without a connected body.
    glm::vec3 connectedAnchor{0.0f};
    float spring = 10.0f;
    float damper = 0.2f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Apply(float dt);

    // What the last step pulled with.
    struct Pull {
        glm::vec3 from, to;
        float spring, damper, minDistance, maxDistance;
        bool operator==(const Pull&) const = default;
    };
    std::optional<Pull> pulled_;
};
