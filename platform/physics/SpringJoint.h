#pragma once
// Holds the Rigidbody of its own object and its `connectedBody` together at their anchors, or one of
// them to a fixed world point (`connectedAnchor`, when there is no connected body, or the anchor of a
// kinematic or absent own body). Slack between `minDistance` and `maxDistance`; beyond them a spring
// of stiffness `spring` with damping `damper` pulls the two back (the fuel hose's load hangs from it).
// Kinematic bodies are not pulled: a load carried in the hand goes where it is carried.
//
// The spring is stepped implicitly (backward Euler along the joint, knowing what gravity and the other
// forces will do in the same step), so a spring far too stiff for the step, as the hose's is (its load
// sags only a centimetre), settles instead of flinging its load away, at any step length. It acts in
// each physics step before Bullet integrates, as an impulse at the anchors; a spring only pulls and
// only pushes when its ends are outside the slack, never holding something back from reaching it.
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
