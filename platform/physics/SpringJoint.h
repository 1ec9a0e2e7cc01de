#pragma once
// Holds the Rigidbody of its own object to a point: the `connectedBody`'s anchor, or a fixed world
// point when there is none. Slack up to `maxDistance`; beyond it a spring of stiffness `spring` with
// damping `damper` pulls the two back together (the fuel hose's load hangs from it). Applied in each
// physics step before Bullet integrates.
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
