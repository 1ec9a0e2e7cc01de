// What the physics world answers on demand: rays (with texture coordinates on meshes), the free
// distance along a ball's path, and the character's sweeps and push-outs.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldBullet.h"
#include "platform/physics/Rigidbody.h"

using namespace physics_glue;
using physics_detail::ColliderOf;

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    // The empty filter accepts every collider; needsCollision tests for an empty function before
    // calling it.
    return Raycast(ray, hit, maxDistance, {});
}

// Casts a segment from the ray's origin, lets the callback keep the nearest acceptable collider,
// and fills `hit` from that. On a miss it returns false and leaves `hit` untouched.
bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                           const std::function<bool(const Collider&)>& accept) {
    Sync();
    // A zero direction falls back to +z, since normalizing it would divide by zero. Unit length is
    // also what lets a fraction of the segment be turned into a distance below.
    const glm::vec3 dir =
        glm::length(ray.direction) > 0.0f ? glm::normalize(ray.direction) : glm::vec3(0, 0, 1);
    // The default kInfinity of 1e30 would overflow a float once squared, so the segment ends at
    // 1e6 at most.
    const float reach = std::min(maxDistance, 1e6f);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + dir * reach);
    struct Nearest : btCollisionWorld::RayResultCallback {
        glm::vec3 origin;
        Collider* best = nullptr;
        // Starts above 1, the end of the segment, so the first acceptable hit always replaces it.
        float fraction = 2.0f;
        btVector3 normal;
        int triangle = -1;
        const std::function<bool(const Collider&)>* accept = nullptr;
        // Replaces Bullet's group and mask test, so the filter groups play no part in a ray.
        // `accept` is dereferenced here and must be set before rayTest runs.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return c && !c->ignoreRaycast && (!*accept || (*accept)(*c));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            Collider* c = ColliderOf(r.m_collisionObject);
            // m_closestHitFraction is never lowered, so hits may arrive in any order, farther ones
            // included; our own `fraction` picks the nearest. On a tie the first one reported
            // stays.
            if (!c || r.m_hitFraction >= fraction) return m_closestHitFraction;
            // Comes after the fraction test so that the containment check runs only for a hit that
            // would otherwise win.
            if (ContainsOrigin(*c)) return m_closestHitFraction;
            best = c;
            fraction = r.m_hitFraction;
            // A normal in the object's own space is turned by the object's rotation into world
            // space.
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;  // keep looking: a nearer one may come later
        }
        bool ContainsOrigin(Collider& c) const { return c.ContainsPoint(origin); }
    } cb;
    cb.origin = ray.origin;
    cb.accept = &accept;
    bt_->world.rayTest(from, to, cb);
    if (!cb.best) return false;
    Collider& c = *cb.best;
    // Clears what a reused `hit` held before, so a shape without texture coordinates reports (0,
    // 0) and not an older value.
    hit = RaycastHit{};
    hit.collider = c;
    // For example, a reach of 20 and a fraction of 0.25 give a distance of 5.
    hit.distance = cb.fraction * reach;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(cb.normal));
    hit.triangleIndex = cb.triangle;
    Rigidbody* rb = c.attachedRigidbody();
    hit.rigidbody = rb;
    hit.transform = rb ? &rb->transform() : &c.transform();
    // The kind check is what makes the static_cast valid, and the index must name a real triangle
    // before its coordinates are interpolated.
    if (c.kind_ == Collider::Kind::Mesh && cb.triangle >= 0)
        hit.textureCoord = static_cast<MeshCollider&>(c).TextureCoordAt(cb.triangle, hit.point);
    return true;
}

// Sweeps a ball from `from` to `to` and scales the nearest blocking fraction by the path's length.
// The result is how far the ball's centre travels, not its front.
float PhysicsWorld::FreeDistance(const glm::vec3& from, const glm::vec3& to, float radius) {
    const float length = glm::length(to - from);
    if (length < 1e-6f) return 0.0f;
    Sync();
    struct First : btCollisionWorld::ConvexResultCallback {
        glm::vec3 origin;
        btVector3 motion;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!c || c->isTrigger || c->kind_ == Collider::Kind::Character) return false;
            // Refusing the whole collider here, before any narrow test, means its far side does
            // not stop the ball on the way out either.
            return !c->ContainsPoint(origin);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                         r.m_hitNormalLocal;
            // The normal faces the ball, so only a negative dot product blocks. With motion (0, 0,
            // 2), a normal of (0, 0, -1) gives -2 and blocks, while (1, 0, 0) gives 0 and lets the
            // ball slide past.
            if (n.dot(motion) >= -1e-6f) return m_closestHitFraction;  // moving away from it
            m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
            return m_closestHitFraction;
        }
    } cb;
    cb.origin = from;
    cb.motion = ToBt(to - from);
    // A zero or negative radius still sweeps a tiny ball.
    btSphereShape ball(std::max(radius, 1e-3f));
    const btTransform a(btQuaternion::getIdentity(), ToBt(from));
    const btTransform b(btQuaternion::getIdentity(), ToBt(to));
    bt_->world.convexSweepTest(&ball, a, b, cb, 0.0f);
    // The fraction starts at 1 and stays there when nothing blocks, which yields the full length.
    // A path of 4 blocked at 0.25 gives 1.
    return cb.m_closestHitFraction * length;
}

// Finds the first thing that blocks the mover's shape along `motion`. Unlike the ray and ball
// queries it does not call Sync, so it sees colliders where the last sync put them.
PhysicsWorld::SweepHit PhysicsWorld::Sweep(CharacterController& mover, const glm::vec3& from,
                                           const glm::vec3& motion, bool wallsOnly) {
    SweepHit out;
    if (!mover.shape_ || glm::length(motion) < 1e-7f) return out;
    struct First : btCollisionWorld::ConvexResultCallback {
        const CharacterController* mover = nullptr;
        bool wallsOnly = false;
        btVector3 motion;
        btVector3 normal;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!c || c == mover || c->isTrigger) return false;
            // With wallsOnly set, colliders that belong to a rigid body are passed through.
            if (wallsOnly && c->attachedRigidbody()) return false;
            // What the body carries does not block it.
            return !c->transform().IsChildOf(mover->transform());
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Contacts we are leaving (started touching, moving away) do not block.
            if (n.dot(motion) >= -1e-6f) return m_closestHitFraction;
            // Fraction and normal change together, so the normal reported is that of the nearest
            // blocking contact.
            if (r.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                normal = n;
            }
            return m_closestHitFraction;
        }
    } cb;
    cb.mover = &mover;
    cb.wallsOnly = wallsOnly;
    cb.motion = ToBt(motion);
    const btTransform a(btQuaternion::getIdentity(), ToBt(from));
    const btTransform b(btQuaternion::getIdentity(), ToBt(from + motion));
    // The shape must be convex for this cast to hold. Both transforms have identity rotation, so
    // the shape stays upright whatever the mover's own rotation.
    bt_->world.convexSweepTest(static_cast<btConvexShape*>(mover.shape_.get()), a, b, cb, 0.0f);
    // `normal` is set only when a contact lowered the fraction below 1, so it must not be read
    // otherwise.
    if (cb.m_closestHitFraction < 1.0f) {
        out.hit = true;
        out.fraction = cb.m_closestHitFraction;
        out.normal = glm::normalize(ToGlm(cb.normal));
    }
    return out;
}

// Returns the horizontal shift that would take the mover's shape, placed at `center`, out of what
// it overlaps, or zero when nothing pushes. It moves nothing itself and, like Sweep, does not sync
// first.
glm::vec3 PhysicsWorld::PushOut(CharacterController& mover, const glm::vec3& center) {
    // Contact distance is negative in an overlap: at -0.02 the contact is ignored, at -0.05 it
    // pushes by the full 0.05, not just by the excess.
    constexpr float kPushOutSlack = 0.03f;
    if (!mover.shape_) return glm::vec3(0.0f);
    struct Overlaps : btCollisionWorld::ContactResultCallback {
        const CharacterController* mover = nullptr;
        const btCollisionObject* probe = nullptr;
        btVector3 push{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!c || c == mover || c->isTrigger || !c->pushesCharacters) return false;
            return !c->transform().IsChildOf(mover->transform());
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Resting against a wall or the edge of a step is no overlap; only a real one pushes.
            if (cp.getDistance() > -kPushOutSlack) return 0;
            // The normal points from the second object to the first: toward the capsule when it is first.
            btVector3 n = a->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            // A y of 0.7 is a normal about 45 degrees from vertical; steeper surfaces count as
            // walls.
            if (std::abs(n.y()) > 0.7f) return 0;  // a floor or a ceiling
            // The normal is flattened and brought back to unit length, so a leaning wall pushes
            // sideways by the whole depth and never lifts or lowers the mover.
            n.setY(0);
            if (n.length2() < 1e-8f) return 0;
            n.normalize();
            const btVector3 want = n * -cp.getDistance();
            // The deepest overlap along each side decides, so two contacts of one box add nothing.
            for (int i : {0, 2}) {
                // Two contacts pushing toward +x by 0.05 and 0.08 leave 0.08, not 0.13.
                if (want[i] > 0 && want[i] > push[i]) push[i] = want[i];
                if (want[i] < 0 && want[i] < push[i]) push[i] = want[i];
            }
            return 0;
        }
    } cb;
    // A temporary object that is never added to the world, so any position can be tried without
    // disturbing the mover's own collider. That collider is still in the world, which is why
    // needsCollision has to skip it.
    btCollisionObject probe;
    probe.setCollisionShape(mover.shape_.get());
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    cb.mover = &mover;
    cb.probe = &probe;
    bt_->world.contactTest(&probe, cb);
    return ToGlm(cb.push);
}
