#pragma once
// The physics world of the running game: Bullet's dynamics world with every shown, enabled collider,
// rigid body and spring joint in it. A RuntimeService: the runtime calls FixedStep in the physics
// phase of the frame (50 Hz of scaled time), after the behaviours' FixedUpdate:
//
//   1. pick up moved/reparented/rescaled colliders and changed flags; kinematic bodies take their
//      transforms' poses; pending forces and impulses; spring joints
//   2. one Bullet step; awake dynamic bodies write their poses back to their transforms (a body at
//      rest falls asleep and keeps its transform untouched until something wakes it: Rigidbody.h)
//   3. trigger overlaps are found afresh (contact tests of every trigger against the world, so an
//      overlap that ended this step exits this step), compared with the last step's, and the enter,
//      stay and exit calls are dispatched in one pass after the step, each after checking that both
//      colliders are still there and still touching
//
// Trigger contacts follow the usual engine rule: a pair counts when at least one side is a rigid
// body's collider or a character controller (two static colliders never touch).
// A collider that is disabled, hidden or destroyed exits its contacts at once.
//
// One world per Runtime, a service it owns (Runtime.h); rigid bodies join it as they join the
// runtime's body list (Registry.h), colliders and joints register themselves.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Ref.h"
#include "platform/Runtime.h"

class Collider;
class Rigidbody;
class btCollisionObject;
class SpringJoint;
class CharacterController;
struct Ray;
struct RaycastHit;

class PhysicsWorld : public RuntimeService, public RegistryObserver<Rigidbody> {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;

    // The world of the current runtime.
    static PhysicsWorld& Get();

    void FixedStep(float fixedDeltaTime) override;

    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& g);

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance);
    // The same, among the colliders `accept` takes only (it is asked about the colliders whose bounds
    // the ray crosses, not about every one): what stands in a line of sight, say.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                 const std::function<bool(const Collider&)>& accept);
    float FreeDistance(const glm::vec3& from, const glm::vec3& to, float radius);
    // Picks up colliders and kinematic bodies that moved since the last sync.
    void Sync();

    // Used by CharacterController::Move: the first hit of the capsule swept along `motion`, ignoring
    // triggers and the mover itself. Fraction in [0, 1] of `motion`, or no hit.
    struct SweepHit {
        bool hit = false;
        float fraction = 1.0f;
        glm::vec3 normal{0.0f};
    };
    // With `wallsOnly`, colliders of rigid bodies do not block (a push out of a car is not stopped by
    // its own fuel flap).
    SweepHit Sweep(CharacterController& mover, const glm::vec3& from, const glm::vec3& motion,
                   bool wallsOnly = false);
    // Also for Move: the level move that takes the capsule at `center` out of the colliders that push
    // characters (Collider::pushesCharacters) it overlaps by more than a sweep's slack; contacts with
    // floors and ceilings are left to the sweeps. Zero when it overlaps none.
    glm::vec3 PushOut(CharacterController& mover, const glm::vec3& center);

    // Registration by the components themselves.
    void Add(Collider& c);
    // `exits`: dispatch the exits of its trigger contacts (not from a destructor).
    void Remove(Collider& c, bool exits = true);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Joined(Rigidbody& b) override { Add(b); }
    void Left(Rigidbody& b) override { Remove(b); }
    void Add(SpringJoint& j);
    void Remove(SpringJoint& j);
    void ShapesChanged(Rigidbody* body);
    // A collider's transform moved or its parents changed: it is looked at again at the next sync.
    void Queue(Collider& c);

    // Number of trigger pairs touching now (tests and diagnostics).
    std::size_t touchingPairs() const { return touching_.size(); }

private:
    struct Bullet;
    struct Pair {
        Ref<Collider> a, b;
    };
    enum class Contact { Enter, Stay, Exit };
    using Key = std::pair<std::uint32_t, std::uint32_t>;  // slot indices: a stable order

    void SyncCollider(Collider& c);
    // Looks at the colliders whose transforms or fields changed, and at the shape fields of the
    // character controllers and mesh colliders (plain fields, and only a few such colliders).
    void SyncColliders();
    bool FieldsChanged(const Collider& c) const;
    void SyncBody(Rigidbody& b);
    void RebuildBody(Rigidbody& b);
    void WriteBack(Rigidbody& b);
    // Wakes the sleeping dynamic bodies whose bounds come near the object's. Bullet wakes bodies through
    // contacts with awake ones, but not when what holds them up is moved away or taken out.
    void WakeNear(const btCollisionObject& o, const Rigidbody* except = nullptr);
    void FindTriggerPairs(std::map<Key, Pair>& now);
    void Dispatch(Contact kind, Collider& self, Collider& other);
    void ExitAll(Collider& c);

    Runtime& runtime_;
    std::unique_ptr<Bullet> bt_;
    std::vector<Collider*> colliders_;
    // Colliders whose transforms changed since they were last looked at.
    std::vector<Collider*> queued_;
    // The colliders other than boxes, whose shape fields are compared at every sync.
    std::vector<Collider*> unwatched_;
    // The triggers in the world, tested for contacts at every step.
    std::vector<Collider*> triggers_;
    std::vector<Rigidbody*> bodies_;
    std::vector<SpringJoint*> joints_;
    std::map<Key, Pair> touching_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
};
