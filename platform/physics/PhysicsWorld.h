#pragma once
// The physics world of the running game: Bullet's dynamics world with every shown, enabled collider,
// rigid body and spring joint in it. A RuntimeService: the runtime calls FixedStep in the physics
// phase of the frame (50 Hz of scaled time), after the behaviours' FixedUpdate:
//
//   1. pick up moved/reparented/rescaled colliders and changed flags; kinematic bodies take their
//      transforms' poses; pending forces and impulses; spring joints
//   2. one Bullet step; awake dynamic bodies write their poses back to their transforms (a body at
//      rest falls asleep and keeps its transform untouched until something wakes it: Rigidbody.h)
//   3. trigger overlaps are found for this step (so an overlap that ended this step exits this step),
//      compared with the last step's, and the enter, stay and exit calls are dispatched in one pass
//      after the step, each after checking that both colliders are still there and still touching.
//      A trigger on a body or a character searches the broadphase within its bounds every step; a pair
//      whose two colliders kept their shapes and poses since its last test keeps that test's answer
//      (OverlapCache below). A still trigger (neither) touches only what moves, so its pairs are kept
//      from the last step unless one side moved, and only the colliders that moved are tested against
//      the still triggers they come near. Either way a still pair costs no shape test
//
// Trigger contacts follow the usual engine rule: a pair counts when at least one side is a rigid
// body's collider or a character controller (two static colliders never touch).
// A collider that is disabled, hidden or destroyed exits its contacts at once.
//
// One world per Runtime, a service it owns (Runtime.h); rigid bodies join it as they join the
// runtime's body list (Registry.h), colliders and joints register themselves.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Ref.h"
#include "platform/Runtime.h"

class Collider;
struct TriggerReceiver;
class Rigidbody;
class btCollisionObject;
struct btDbvtAabbMm;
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
    struct Touch {
        Key key;
        Pair pair;
    };
    struct Event {
        Contact kind;
        Key key;
        Pair pair;
    };
    // The answers of the last step's shape tests, by the tested pair (the trigger's slot, then the
    // other's), each with the placements (Collider::placement_) of both sides it was worked out for.
    // Two flat open-addressed tables, the last step's and this step's, swapped after each step: a pair
    // not looked at in a step is forgotten, and nothing is allocated once the tables have grown to the
    // busiest step's size.
    class OverlapCache {
    public:
        struct Entry {
            std::uint64_t key = 0;
            std::uint64_t placementA = 0, placementB = 0;
            bool result = false;
            bool used = false;
        };
        // The last step's entry of a pair, or null.
        const Entry* Previous(std::uint64_t key) const { return Find(previous_, key); }
        // This step's entry of a pair, or null.
        const Entry* Current(std::uint64_t key) const { return Find(current_, key); }
        void Put(const Entry& e);
        // The step is over: this step's answers become the last step's.
        void EndStep();

    private:
        static const Entry* Find(const std::vector<Entry>& table, std::uint64_t key);
        std::vector<Entry> previous_, current_;
        std::size_t currentCount_ = 0;
    };
    // The receivers of one collider's trigger calls: the behaviours of its object and of its body's
    // object that have a trigger hook, in component order. Found again only when either object's
    // components change (GameObject::componentsVersion) or the body changes; a dispatch holds the list
    // it started with, so a handler that adds a component changes nothing for the calls under way.
    using Receivers = std::vector<TriggerReceiver>;
    const std::shared_ptr<const Receivers>& ReceiversOf(Collider& c);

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
    // This step's touching pairs into `now_`, in key order.
    void FindTriggerPairs();
    // What the broadphase holds within `bounds` into `candidates_`: the colliders but `self`, only
    // those that move unless `selfMoves`.
    void QueryCandidates(const btCollisionObject& self, bool selfMoves, const btDbvtAabbMm& bounds);
    // A collider took a new shape or pose: it is looked at by the next trigger pass.
    void Moved(Collider& c);
    bool Touching(const Key& key) const;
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
    // The colliders that took a new shape or pose since the last trigger pass.
    std::vector<Collider*> moved_;
    // The touching pairs of the still triggers (those that neither belong to a body nor are a
    // character) found by the last trigger pass, and this pass's.
    std::vector<Touch> stillTouching_, stillNow_;
    std::vector<Rigidbody*> bodies_;
    std::vector<SpringJoint*> joints_;
    // The pairs touching after the last step, in key order.
    std::vector<Touch> touching_;
    // Reused by every step: this step's pairs, its events, the broadphase's candidates of one trigger
    // and the traversal stack of that query.
    std::vector<Touch> now_;
    std::vector<Event> events_;
    std::vector<std::pair<Collider*, const btCollisionObject*>> candidates_;
    struct NodeStack;
    std::unique_ptr<NodeStack> stack_;
    OverlapCache overlaps_;
    // Numbers each new shape or pose of a collider (Collider::placement_), never the same twice.
    std::uint64_t placementClock_ = 0;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
};
