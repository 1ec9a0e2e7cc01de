#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/PhysicsWorld.h"

using namespace physics_glue;

namespace {
constexpr int kSlideIterations = 4;
constexpr int kPushOutIterations = 3;
}  // namespace

std::unique_ptr<btCollisionShape> CharacterController::BuildShape(const glm::vec3& s) const {
    const float r = std::max(1e-3f, radius * std::max(std::abs(s.x), std::abs(s.z)));
    // Bullet's capsule height leaves out the caps: at scale 1, radius 0.5 and height 2 give a
    // middle part of 1. A capsule shorter than its two caps becomes a sphere.
    const float h = std::max(0.0f, height * std::abs(s.y) - 2.0f * r);
    return std::make_unique<btCapsuleShape>(r, h);  // Y-up, as our world is
}

glm::vec4 CharacterController::ShapeKey() const {
    return glm::vec4(radius, height, 0.0f, 0.0f);
}

bool CharacterController::ContainsPoint(const glm::vec3& world) const {
    const glm::vec3 s = transform().lossyScale();
    const float r = radius * std::max(std::abs(s.x), std::abs(s.z));
    const float half = std::max(0.0f, height * std::abs(s.y) * 0.5f - r);
    const glm::vec3 c = WorldCenter();
    const glm::vec3 d = world - c;
    // The nearest point on the capsule's middle line, from which the distance is then compared
    // with the radius.
    const float y = std::clamp(d.y, -half, half);
    return glm::length(d - glm::vec3(0.0f, y, 0.0f)) < r;
}

unsigned CharacterController::Move(const glm::vec3& motion) {
    Transform& t = transform();
    const glm::vec3 start = t.position();
    flags_ = 0;
    PhysicsWorld& world = PhysicsWorld::Get();
    world.Sync();
    if (!isActiveAndEnabled()) {
        // A disabled controller is not in the world: it just goes where it is told.
        t.SetPosition(start + motion);
        grounded_ = false;
        return flags_;
    }
    const float minGroundY = std::cos(glm::radians(slopeLimit));
    glm::vec3 pos = WorldCenter();

    // Sweeps `d` from `pos`, stopping `skinWidth` short of the first hit; returns the hit normal.
    auto step = [&](glm::vec3& p, const glm::vec3& d, glm::vec3& normal, PhysicsWorld::SweepHit& hit,
                    bool wallsOnly = false) {
        const float len = glm::length(d);
        if (len < 1e-7f) return false;
        const glm::vec3 dir = d / len;
        hit = world.Sweep(*this, p, dir * (len + skinWidth), wallsOnly);
        if (!hit.hit) {
            p += d;
            return false;
        }
        const float travel = std::clamp(hit.fraction * (len + skinWidth) - skinWidth, 0.0f, len);
        p += dir * travel;
        normal = hit.normal;
        return true;
    };

    // Out of whatever moved into the capsule or appeared round it (a car driving on, a bin put back),
    // to the side and never up onto it; a wall behind stops the push as it stops a step (what moves
    // does not: a car's fuel flap is pushed out of next).
    for (int i = 0; i < kPushOutIterations; ++i) {
        const glm::vec3 push = world.PushOut(*this, pos);
        if (glm::length(push) < 1e-4f) break;
        const glm::vec3 out = push + glm::normalize(push) * skinWidth;
        glm::vec3 n;
        PhysicsWorld::SweepHit blocked;
        glm::vec3 level = pos;
        if (!step(level, out, n, blocked, true)) {
            pos = level;
            continue;
        }
        // A kerb in the way: over it, as a step is taken (the fall puts the body down on it).
        glm::vec3 over = pos;
        step(over, glm::vec3(0.0f, stepOffset, 0.0f), n, blocked, true);
        if (step(over, out, n, blocked, true)) break;
        pos = over;
    }

    const glm::vec3 horizontal(motion.x, 0.0f, motion.z);
    const bool walking = glm::length(horizontal) > 1e-6f;

    glm::vec3 n;
    PhysicsWorld::SweepHit last;

    // Up: the rise of the motion, plus the step height while walking (lowered again below).
    const float rise = (motion.y > 0.0f ? motion.y : 0.0f);
    const float stepUp = walking ? stepOffset : 0.0f;
    const float beforeUp = pos.y;
    if (step(pos, glm::vec3(0.0f, rise + stepUp, 0.0f), n, last))
        flags_ |= static_cast<unsigned>(CollisionFlags::Above);
    const float raised = std::max(0.0f, pos.y - beforeUp - rise);

    // Sides: slide along walls, staying level.
    glm::vec3 remaining = horizontal;
    for (int i = 0; i < kSlideIterations && glm::length(remaining) > 1e-6f; ++i) {
        const glm::vec3 before = pos;
        if (!step(pos, remaining, n, last)) break;
        flags_ |= static_cast<unsigned>(CollisionFlags::Sides);
        remaining -= pos - before;
        remaining -= n * glm::dot(remaining, n);
        remaining.y = 0.0f;
    }

    // Down: undo the step height and apply the fall. What moves is no ground: the way down passes it
    // (and the next push-out moves the body out of it, to the side), so a car's flap is no step and
    // its roof no floor.
    const float fall = raised + (motion.y < 0.0f ? -motion.y : 0.0f);
    grounded_ = false;
    if (fall > 0.0f) {
        if (step(pos, glm::vec3(0.0f, -fall, 0.0f), n, last, true)) {
            if (n.y >= minGroundY - 1e-4f) {
                flags_ |= static_cast<unsigned>(CollisionFlags::Below);
                grounded_ = true;
            } else {
                flags_ |= static_cast<unsigned>(CollisionFlags::Sides);
            }
        }
    }

    t.SetPosition(start + (pos - WorldCenter()));
    const float dt = Time::deltaTime();
    velocity_ = dt > 0.0f ? (t.position() - start) / dt : glm::vec3(0.0f);
    return flags_;
}
