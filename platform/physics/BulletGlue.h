#pragma once
// Private to platform/physics: conversions between glm and Bullet, and the tags the world puts on its
// Bullet objects so a hit can be traced back to our components.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace physics_glue {

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// btCollisionObject user index of what the world adds.
inline constexpr int kTagCollider = 1;  // user pointer: Collider*
inline constexpr int kTagBody = 2;      // user pointer: Rigidbody* (the body's own dynamics proxy)

// Collision filter groups. Only static colliders and the bodies' proxies meet in Bullet's own
// pairing; triggers, body parts and character controllers are found by our own queries. A kinematic
// body is moved by game code and never answers a contact, so it meets only the bodies it pushes.
inline constexpr int kGroupStatic = 1;
inline constexpr int kGroupBody = 2;
inline constexpr int kGroupQuery = 4;
inline constexpr int kGroupKinematic = 8;

}  // namespace physics_glue
