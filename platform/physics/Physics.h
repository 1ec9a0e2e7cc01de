#pragma once
// Queries against the physics world, as behaviours call them. Every query first picks up moved
// colliders, so it sees the world as the transforms are now.
#include <glm/glm.hpp>

#include "platform/Ref.h"

class Collider;
class Rigidbody;
class Transform;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Ref<Collider> collider;
    // The collider's rigid body, when it belongs to one.
    Ref<Rigidbody> rigidbody;
    // The reported object: the rigid body's when the collider belongs to one, else the collider's own.
    Ref<Transform> transform;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    // Interpolated texture coordinate of a MeshCollider hit; (0, 0) for other shapes.
    glm::vec2 textureCoord{0.0f};
    int triangleIndex = -1;
};

class Physics {
public:
    static constexpr float kInfinity = 1e30f;
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
    // Nearest hit along the ray within maxDistance. Triggers are hit; colliders flagged ignoreRaycast
    // and a collider the ray starts inside are not.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity);
    // How far a ball of `radius` gets from `from` toward `to` before it meets something solid: the
    // whole way when nothing is in between. Triggers and character controllers do not stop it, nor
    // does a collider that holds `from` (a shot aimed from inside a customer's head), nor one it only
    // touches as it moves away. A camera boom's cast.
    static float FreeDistance(const glm::vec3& from, const glm::vec3& to, float radius);
};
