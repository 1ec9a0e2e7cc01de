#pragma once
// The player's body: an upright capsule moved only by Move(displacement), never by the physics step.
// Move sweeps the capsule through the world with Bullet's convex sweeps and slides along what it hits
// (collide-and-slide), climbs ledges up to `stepOffset`, and reports whether it ended on the ground.
// Called from Update (the first-person controller) or by the scenario runner; the move happens at
// once, so the transform is where the sweep left it when Move returns.
//
// Blocked by non-trigger colliders of other objects; triggers see the capsule like any collider.
// What moves (colliders of a rigid body: a car, a door leaf, a crate) is a wall, never ground: the
// capsule never stands on it. Each Move first pushes the capsule out, level, of the colliders that
// push characters (a car that drove into it or that it came down through, a bin put back round it).
// The capsule is Y-up in the object's space (Bullet's own character controller assumes Z-up, so this
// one is ours).
#include "platform/physics/Collider.h"

enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };

class CharacterController : public Collider {
public:
    CharacterController() : Collider(Kind::Character) {}
    float radius = 0.5f;
    float height = 2.0f;  // including the caps
    glm::vec3 center{0.0f, 1.0f, 0.0f};
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees; steeper ground is a wall
    float skinWidth = 0.02f;

    // Moves by `motion` (world units) and returns where it was blocked.
    unsigned Move(const glm::vec3& motion);
    // Touched the ground during the last Move.
    bool isGrounded() const { return grounded_; }
    unsigned collisionFlags() const { return flags_; }
    // Velocity of the last Move (actual displacement over the frame's time step).
    glm::vec3 velocity() const { return velocity_; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& lossyScale) const override;
    glm::vec3 LocalCenter() const override { return center; }
    glm::vec4 ShapeKey() const override;
    bool ContainsPoint(const glm::vec3& world) const override;

private:
    bool grounded_ = false;
    unsigned flags_ = 0;
    glm::vec3 velocity_{0.0f};
};
