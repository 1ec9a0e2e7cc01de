#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"

using namespace physics_glue;

#include "platform/physics/PhysicsWorldBullet.h"

using physics_detail::ColliderOf;

// ---------------------------------------------------------------- the broadphase

namespace physics_detail {

btBroadphaseProxy* QuietBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy =
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    if (group == kGroupBody) bodies_.push_back(static_cast<btDbvtProxy*>(proxy));
    return proxy;
}

void QuietBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (proxy->m_collisionFilterGroup == kGroupBody) std::erase(bodies_, static_cast<btDbvtProxy*>(proxy));
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

bool QuietBroadphase::NeedsPairSearch(const btDbvtProxy& proxy) const {
    if (m_newpairs < m_paircache->getNumOverlappingPairs()) return true;
    const int mask = proxy.m_collisionFilterMask;
    if (mask == 0) return false;
    if ((mask & ~kGroupBody) != 0) return true;
    for (const btDbvtProxy* b : bodies_)
        if (b != &proxy && (b->m_collisionFilterMask & proxy.m_collisionFilterGroup) &&
            Intersect(b->leaf->volume, proxy.leaf->volume))
            return true;
    return false;
}

void QuietBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    const bool wasFixed = proxy->stage == STAGECOUNT;
    const unsigned updates = m_updates_done;
    // Bullet's update of the trees and stages, without its pair search.
    const bool deferred = m_deferedcollide;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = deferred;
    // Bullet searches pairs when the leaf went from the fixed tree to the moving one or was updated.
    const bool searched = wasFixed || m_updates_done != updates;
    if (deferred || !searched || !NeedsPairSearch(*proxy)) return;

    struct Pairs : btDbvt::ICollide {
        btDbvtBroadphase* broadphase = nullptr;
        void Process(const btDbvtNode* a, const btDbvtNode* b) override {
            if (a == b) return;
            broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                                        static_cast<btDbvtProxy*>(b->data));
            ++broadphase->m_newpairs;
        }
    } pairs;
    pairs.broadphase = this;
    m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy->leaf, pairs);
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, pairs);
}

}  // namespace physics_detail

namespace {

// A dynamic body falls asleep once it has moved slower than these for kSleepDelay seconds. Bullet's
// stock thresholds (0.8 m/s, 1 rad/s) would stop a crate that is still sliding to a halt; an eighth of
// them is far above the solver's jitter of a body at rest and below what a player notices.
constexpr float kSleepLinear = 0.1f;     // m/s
constexpr float kSleepAngular = 0.125f;  // rad/s
constexpr float kSleepDelay = 2.0f;      // s
// How far beyond the bounds of a removed or moved collider or body resting bodies are woken.
constexpr float kWakeMargin = 0.05f;

}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime), bt_(std::make_unique<Bullet>()) {
    gDeactivationTime = kSleepDelay;  // Bullet keeps this one for every world
    // Colliders update their own bounds when they move; a still world costs nothing per step.
    bt_->world.setForceUpdateAllAabbs(false);
    SetGravity(gravity_);
    runtime_.registry<Rigidbody>().SetObserver(this);
}

PhysicsWorld::~PhysicsWorld() {
    runtime_.registry<Rigidbody>().SetObserver(nullptr);
    for (Collider* c : colliders_) {
        bt_->world.removeCollisionObject(c->object_.get());
        if (c->listening_) c->transform().RemoveListener(c);
        c->listening_ = false;
        c->queued_ = false;
        c->inWorld_ = false;
        c->world_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        if (b->inWorld_) bt_->world.removeRigidBody(b->body_.get());
        b->inWorld_ = false;
        b->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Get() {
    return Runtime::Current().Get<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    if (g != gravity_)
        for (Rigidbody* b : bodies_)
            b->WakeUp();
    gravity_ = g;
    bt_->world.setGravity(ToBt(g));
}

void PhysicsWorld::WakeNear(const btCollisionObject& o, const Rigidbody* except) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
    lo -= margin;
    hi += margin;
    for (Rigidbody* b : bodies_) {
        if (b == except || !b->inWorld_ || b->builtKinematic_ || b->body_->isActive()) continue;
        btVector3 blo, bhi;
        b->body_->getAabb(blo, bhi);
        if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->body_->activate(true);
    }
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(Collider& c) {
    if (c.inWorld_) return;
    c.world_ = this;
    c.index_ = colliders_.size();
    colliders_.push_back(&c);
    c.bodyKnown_ = false;
    c.transform().AddListener(&c);
    c.listening_ = true;
    if (c.kind_ != Collider::Kind::Box) unwatched_.push_back(&c);
    c.builtKey_ = glm::vec4(-1.0f);  // force a fresh shape and placement
    SyncCollider(c);
    if (Rigidbody* rb = c.attachedRigidbody()) ShapesChanged(rb);
}

void PhysicsWorld::Remove(Collider& c, bool exits) {
    if (c.world_ != this || c.index_ >= colliders_.size() || colliders_[c.index_] != &c) return;
    Collider* last = colliders_.back();
    colliders_[c.index_] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    if (c.queued_) std::erase(queued_, &c);
    c.queued_ = false;
    if (c.moved_) std::erase(moved_, &c);
    c.moved_ = false;
    std::erase(triggers_, &c);
    if (c.kind_ != Collider::Kind::Box) std::erase(unwatched_, &c);
    // The transform outlives its components, so this is safe from a destructor too.
    if (c.listening_) c.transform().RemoveListener(&c);
    c.listening_ = false;
    if (c.inWorld_) {
        if (c.builtGroup_ == kGroupStatic) WakeNear(*c.object_);
        bt_->world.removeCollisionObject(c.object_.get());
    }
    c.inWorld_ = false;
    c.world_ = nullptr;
    c.bodyKnown_ = false;
    if (exits) {
        if (Rigidbody* rb = c.attachedRigidbody()) ShapesChanged(rb);
        ShapesChanged(c.builtBody_.get());
        c.builtBody_ = nullptr;
        ExitAll(c);
    } else {
        // From a destructor: the object around it may be half gone, so no look-ups.
        ShapesChanged(c.builtBody_.get());
        c.builtBody_ = nullptr;
        std::erase_if(touching_, [&](const Touch& t) {
            return t.key.first == c.SlotIndex() || t.key.second == c.SlotIndex();
        });
    }
}

void PhysicsWorld::Add(Rigidbody& b) {
    if (b.world_ == this) return;
    b.world_ = this;
    bodies_.push_back(&b);
    b.shapeDirty_ = true;
    // The colliders below it now belong to it: they leave the static group at the next sync.
    b.transform().TellHierarchyChanged();
}

void PhysicsWorld::Remove(Rigidbody& b) {
    auto it = std::find(bodies_.begin(), bodies_.end(), &b);
    if (it == bodies_.end()) return;
    bodies_.erase(it);
    if (b.inWorld_) {
        WakeNear(*b.body_, &b);
        bt_->world.removeRigidBody(b.body_.get());
    }
    b.inWorld_ = false;
    b.world_ = nullptr;
    // Its colliders go back to the static group or to a body further up at the next sync.
    b.transform().TellHierarchyChanged();
}

void PhysicsWorld::Add(SpringJoint& j) {
    if (std::find(joints_.begin(), joints_.end(), &j) == joints_.end()) joints_.push_back(&j);
}

void PhysicsWorld::Remove(SpringJoint& j) {
    std::erase(joints_, &j);
}

void PhysicsWorld::ShapesChanged(Rigidbody* body) {
    if (body) body->shapeDirty_ = true;
}

void PhysicsWorld::Moved(Collider& c) {
    if (c.moved_) return;
    c.moved_ = true;
    moved_.push_back(&c);
}

void PhysicsWorld::Queue(Collider& c) {
    if (c.queued_ || c.world_ != this) return;
    c.queued_ = true;
    queued_.push_back(&c);
}

// ---------------------------------------------------------------- keeping up with the transforms

void PhysicsWorld::SyncCollider(Collider& c) {
    Transform& t = c.transform();
    const glm::vec3 scale = t.lossyScale();
    const glm::vec4 key = c.ShapeKey();
    c.builtCenter_ = c.LocalCenter();
    Rigidbody* rb = c.attachedRigidbody();
    if (rb != c.builtBody_.get()) {
        // Reparented from one body to another, or its body came or went: both shapes change.
        ShapesChanged(c.builtBody_.get());
        ShapesChanged(rb);
        c.builtBody_ = rb;
    }
    const bool moves = rb || c.kind_ == Collider::Kind::Character;
    const int group = (c.isTrigger || moves) ? kGroupQuery : kGroupStatic;
    c.builtMoves_ = moves;
    const bool rebuild = key != c.builtKey_ || scale != c.builtScale_;
    if (rebuild || group != c.builtGroup_ || c.isTrigger != c.builtTrigger_) {
        // Only static colliders hold bodies up: what rested on the old one or rests on the new one wakes.
        if (c.inWorld_) {
            if (c.builtGroup_ == kGroupStatic) WakeNear(*c.object_);
            bt_->world.removeCollisionObject(c.object_.get());
        }
        if (rebuild) {
            c.shape_ = c.BuildShape(scale);
            c.builtKey_ = key;
            c.builtScale_ = scale;
            if (rb) ShapesChanged(rb);
        }
        if (c.isTrigger != c.builtTrigger_ && rb) ShapesChanged(rb);
        if (!c.object_) c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setCollisionShape(c.shape_.get());
        c.object_->setUserIndex(kTagCollider);
        c.object_->setUserPointer(&c);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (group == kGroupQuery) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object_->setCollisionFlags(flags);
        // Never simulated: Bullet leaves its bounds alone, and they are updated here when it moves.
        c.object_->forceActivationState(ISLAND_SLEEPING);
        c.builtGroup_ = group;
        c.builtTrigger_ = c.isTrigger;
        const bool listed = std::find(triggers_.begin(), triggers_.end(), &c) != triggers_.end();
        if (c.isTrigger && !listed) triggers_.push_back(&c);
        if (!c.isTrigger && listed) std::erase(triggers_, &c);
        c.syncedPosition_ = c.WorldCenter();
        c.syncedRotation_ = t.rotation();
        c.object_->setWorldTransform(ToBt(c.syncedPosition_, c.syncedRotation_));
        c.placement_ = ++placementClock_;
        Moved(c);
        bt_->world.addCollisionObject(c.object_.get(), group, group == kGroupStatic ? kGroupBody : 0);
        c.inWorld_ = true;
        if (group == kGroupStatic) WakeNear(*c.object_);
        return;
    }
    const glm::vec3 p = c.WorldCenter();
    const glm::quat q = t.rotation();
    if (p == c.syncedPosition_ && q == c.syncedRotation_) return;
    const bool holdsBodies = c.builtGroup_ == kGroupStatic;
    if (holdsBodies) WakeNear(*c.object_);
    c.syncedPosition_ = p;
    c.syncedRotation_ = q;
    c.object_->setWorldTransform(ToBt(p, q));
    c.placement_ = ++placementClock_;
    Moved(c);
    bt_->world.updateSingleAabb(c.object_.get());
    if (holdsBodies) WakeNear(*c.object_);
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
    // The new body starts awake; what rested on or against the old one wakes too.
    if (b.inWorld_) {
        WakeNear(*b.body_, &b);
        bt_->world.removeRigidBody(b.body_.get());
    }
    b.inWorld_ = false;
    b.body_.reset();
    b.compound_ = std::make_unique<btCompoundShape>();
    b.parts_.clear();
    Transform& bt = b.transform();
    const glm::quat inv = glm::inverse(bt.rotation());
    const glm::vec3 origin = bt.position();
    for (Collider* c : colliders_) {
        if (c->kind_ != Collider::Kind::Box || c->isTrigger || c->attachedRigidbody() != &b) continue;
        auto part = c->BuildShape(c->transform().lossyScale());
        const glm::vec3 local = inv * (c->WorldCenter() - origin);
        const glm::quat rot = inv * c->transform().rotation();
        b.compound_->addChildShape(ToBt(local, rot), part.get());
        b.parts_.push_back(std::move(part));
    }
    if (b.parts_.empty()) {
        // A body without solid colliders still falls; a small sphere gives it something to fall with.
        b.parts_.push_back(std::make_unique<btSphereShape>(0.05f));
        b.compound_->addChildShape(btTransform::getIdentity(), b.parts_.back().get());
    }
    const bool kinematic = b.isKinematic;
    const float mass = kinematic ? 0.0f : std::max(b.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) b.compound_->calculateLocalInertia(mass, inertia);
    b.motion_ = std::make_unique<btDefaultMotionState>(ToBt(bt.position(), bt.rotation()));
    btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion_.get(), b.compound_.get(), inertia);
    b.body_ = std::make_unique<btRigidBody>(info);
    b.body_->setUserIndex(kTagBody);
    b.body_->setUserPointer(&b);
    if (kinematic) {
        b.body_->setCollisionFlags(b.body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // Kinematic bodies sleep too once they have stood still as long (so they stop waking what they
    // touch); SyncBody wakes them when they move.
    b.body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // A kinematic body meets only the bodies it pushes: a driven car's contacts with the road or with
    // another kinematic body would be worked out every step for nothing.
    if (kinematic)
        bt_->world.addRigidBody(b.body_.get(), kGroupKinematic, kGroupBody);
    else
        bt_->world.addRigidBody(b.body_.get(), kGroupBody, kGroupStatic | kGroupBody | kGroupKinematic);
    b.inWorld_ = true;
    b.builtKinematic_ = kinematic;
    b.builtMass_ = b.mass;
    b.builtUseGravity_ = b.useGravity;
    b.shapeDirty_ = false;
    b.writtenPosition_ = bt.position();
    b.writtenRotation_ = bt.rotation();
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
    if (b.shapeDirty_ || !b.body_ || b.builtKinematic_ != b.isKinematic || b.builtMass_ != b.mass) {
        btVector3 v(0, 0, 0), w(0, 0, 0);
        if (b.body_ && !b.builtKinematic_) {
            v = b.body_->getLinearVelocity();
            w = b.body_->getAngularVelocity();
        }
        RebuildBody(b);
        if (!b.isKinematic) {
            b.body_->setLinearVelocity(v);
            b.body_->setAngularVelocity(w);
        }
    }
    Transform& t = b.transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    if (p != b.writtenPosition_ || q != b.writtenRotation_) {
        // Moved by game code since the last step (a kinematic body: carried, driven): the body goes
        // where it was put, awake, and whatever rested on it or against it where it was wakes.
        WakeNear(*b.body_, &b);
        b.body_->setWorldTransform(ToBt(p, q));
        b.motion_->setWorldTransform(ToBt(p, q));
        b.body_->activate(true);
        b.writtenPosition_ = p;
        b.writtenRotation_ = q;
    }
    b.body_->setDamping(b.drag, b.angularDrag);
    if (b.useGravity != b.builtUseGravity_) {
        b.WakeUp();
        b.builtUseGravity_ = b.useGravity;
    }
    if (b.useGravity) {
        b.body_->setFlags(b.body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.body_->setGravity(ToBt(gravity_));
    } else {
        b.body_->setFlags(b.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body_->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::WriteBack(Rigidbody& b) {
    // A sleeping body keeps its transform exactly as it is.
    if (!b.body_ || b.isKinematic || !b.body_->isActive()) return;
    const btTransform& x = b.body_->getWorldTransform();
    const glm::vec3 p = ToGlm(x.getOrigin());
    const glm::quat q = ToGlm(x.getRotation());
    Transform& t = b.transform();
    t.SetPosition(p);
    t.SetRotation(q);
    b.writtenPosition_ = t.position();
    b.writtenRotation_ = t.rotation();
}

bool PhysicsWorld::FieldsChanged(const Collider& c) const {
    return c.ShapeKey() != c.builtKey_ || c.LocalCenter() != c.builtCenter_;
}

void PhysicsWorld::SyncColliders() {
    for (Collider* c : unwatched_)
        if (!c->queued_ && FieldsChanged(*c)) Queue(*c);
    // Looking at a collider reads transforms and never writes one, so nothing joins meanwhile.
    for (Collider* c : queued_) {
        c->queued_ = false;
        SyncCollider(*c);
    }
    queued_.clear();
}

void PhysicsWorld::Sync() {
    for (Rigidbody* b : bodies_)
        SyncBody(*b);
    SyncColliders();
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::FixedStep(float dt) {
    Sync();
    for (Rigidbody* b : bodies_) {
        if (b->isKinematic || !b->body_) continue;
        if (b->pendingVelocityChange_ != glm::vec3(0.0f) || b->pendingImpulse_ != glm::vec3(0.0f) ||
            b->pendingForce_ != glm::vec3(0.0f))
            b->body_->activate(true);
        if (b->pendingVelocityChange_ != glm::vec3(0.0f))
            b->body_->setLinearVelocity(b->body_->getLinearVelocity() + ToBt(b->pendingVelocityChange_));
        if (b->pendingImpulse_ != glm::vec3(0.0f)) b->body_->applyCentralImpulse(ToBt(b->pendingImpulse_));
        if (b->pendingForce_ != glm::vec3(0.0f)) b->body_->applyCentralForce(ToBt(b->pendingForce_));
        b->pendingImpulse_ = b->pendingForce_ = b->pendingVelocityChange_ = glm::vec3(0.0f);
    }
    for (SpringJoint* j : joints_)
        j->Apply(dt);
    bt_->world.stepSimulation(dt, 0);
    for (Rigidbody* b : bodies_)
        WriteBack(*b);
    SyncColliders();

    FindTriggerPairs();
    // Enters and stays in key order, then the exits in key order: both lists are sorted by key.
    events_.clear();
    {
        auto old = touching_.begin();
        for (Touch& t : now_) {
            while (old != touching_.end() && old->key < t.key)
                ++old;
            const bool stays = old != touching_.end() && old->key == t.key;
            events_.push_back({stays ? Contact::Stay : Contact::Enter, t.key, t.pair});
        }
        auto found = now_.begin();
        for (Touch& t : touching_) {
            while (found != now_.end() && found->key < t.key)
                ++found;
            if (found == now_.end() || found->key != t.key) events_.push_back({Contact::Exit, t.key, t.pair});
        }
    }
    touching_.swap(now_);

    // A handler may end contacts (ExitAll) but never starts a step: the events stay as they are.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        Collider* a = e.pair.a.get();
        Collider* b = e.pair.b.get();
        if (!a || !b) continue;
        // A handler earlier in this pass may have disabled one side (it exited then).
        if (e.kind != Contact::Exit && !Touching(e.key)) continue;
        Dispatch(e.kind, *a, *b);
        if (e.pair.a.get() && e.pair.b.get()) Dispatch(e.kind, *b, *a);
    }
}

bool PhysicsWorld::Touching(const Key& key) const {
    auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                               [](const Touch& t, const Key& k) { return t.key < k; });
    return it != touching_.end() && it->key == key;
}

// ---------------------------------------------------------------- the overlap cache

namespace {

std::size_t Hash(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}

}  // namespace

const PhysicsWorld::OverlapCache::Entry* PhysicsWorld::OverlapCache::Find(const std::vector<Entry>& table,
                                                                          std::uint64_t key) {
    if (table.empty()) return nullptr;
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        const Entry& e = table[i];
        if (!e.used) return nullptr;
        if (e.key == key) return &e;
    }
}

void PhysicsWorld::OverlapCache::Put(const Entry& entry) {
    if (2 * (currentCount_ + 1) > current_.size()) {
        // Grow to twice the size (a power of two), keeping what this step has put.
        std::vector<Entry> old;
        old.swap(current_);
        current_.assign(std::max<std::size_t>(64, 2 * old.size()), Entry{});
        currentCount_ = 0;
        for (const Entry& e : old)
            if (e.used) Put(e);
    }
    const std::size_t mask = current_.size() - 1;
    for (std::size_t i = Hash(entry.key) & mask;; i = (i + 1) & mask) {
        Entry& e = current_[i];
        if (!e.used) {
            e = entry;
            e.used = true;
            ++currentCount_;
            return;
        }
        if (e.key == entry.key) {
            e = entry;
            e.used = true;
            return;
        }
    }
}

void PhysicsWorld::OverlapCache::EndStep() {
    previous_.swap(current_);
    // This step's table starts empty at the size the last one needed (both tables end up as large).
    if (current_.size() < previous_.size()) current_.resize(previous_.size());
    std::fill(current_.begin(), current_.end(), Entry{});
    currentCount_ = 0;
}

namespace {

// Whether two colliders' shapes overlap (touching counts). A trigger only needs yes or no, so convex
// pairs take GJK's distance alone: the penetration depth a contact test works out (EPA) is the costly
// part, and a player standing deep inside a large trigger would pay for it every step.
bool Overlap(btCollisionWorld& world, const btCollisionObject& a, const btCollisionObject& b) {
    const btCollisionShape* sa = a.getCollisionShape();
    const btCollisionShape* sb = b.getCollisionShape();
    if (sa->isConvex() && sb->isConvex()) {
        const auto* ca = static_cast<const btConvexShape*>(sa);
        const auto* cb = static_cast<const btConvexShape*>(sb);
        btGjkEpaSolver2::sResults r;
        const btVector3 guess = b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin();
        if (btGjkEpaSolver2::Distance(ca, a.getWorldTransform(), cb, b.getWorldTransform(), guess, r))
            return r.distance <= ca->getMargin() + cb->getMargin();
        if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    }
    struct Touch : btCollisionWorld::ContactResultCallback {
        bool touching = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() <= 0.0f) touching = true;
            return 0;
        }
    } touch;
    world.contactPairTest(const_cast<btCollisionObject*>(&a), const_cast<btCollisionObject*>(&b), touch);
    return touch.touching;
}

}  // namespace

// The traversal stack of the broadphase queries, kept from step to step.
struct PhysicsWorld::NodeStack {
    btAlignedObjectArray<const btDbvtNode*> nodes;
};

namespace {

// The bounds a trigger looks for candidates in: its shape's.
btDbvtVolume BoundsOf(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    return btDbvtVolume::FromMM(lo, hi);
}

// The broadphase's bounds of a collider's object (what a trigger's query meets).
const btDbvtVolume& LeafOf(const btCollisionObject& o) {
    return static_cast<const btDbvtProxy*>(o.getBroadphaseHandle())->leaf->volume;
}

}  // namespace

void PhysicsWorld::QueryCandidates(const btCollisionObject& self, bool selfMoves,
                                   const btDbvtVolume& bounds) {
    // What Bullet's btDbvtBroadphase::aabbTest finds, through the query that takes a stack of ours
    // (aabbTest makes a fresh one on the heap for every query).
    struct Candidates : btDbvt::ICollide {
        const btCollisionObject* self = nullptr;
        bool selfMoves = false;
        std::vector<std::pair<Collider*, const btCollisionObject*>>* found = nullptr;
        void Process(const btDbvtNode* leaf) override {
            auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == self) return;
            // Two static colliders never touch: not worth a test.
            Collider* c = ColliderOf(o);
            if (c && (selfMoves || c->builtMoves_)) found->emplace_back(c, o);
        }
    };
    if (!stack_) stack_ = std::make_unique<NodeStack>();
    auto& broadphase = bt_->broadphase;
    Candidates cb;
    cb.found = &candidates_;
    cb.self = &self;
    cb.selfMoves = selfMoves;
    candidates_.clear();
    broadphase.m_sets[0].collideTVNoStackAlloc(broadphase.m_sets[0].m_root, bounds, stack_->nodes, cb);
    broadphase.m_sets[1].collideTVNoStackAlloc(broadphase.m_sets[1].m_root, bounds, stack_->nodes, cb);
}

void PhysicsWorld::FindTriggerPairs() {
    now_.clear();
    for (std::size_t i = 0; i < triggers_.size(); ++i)
        triggers_[i]->triggerRank_ = static_cast<std::uint32_t>(i);
    auto touch = [&](std::vector<Touch>& into, Collider* a, Collider* b) {
        if (b->SlotIndex() < a->SlotIndex()) std::swap(a, b);
        into.push_back({Key{a->SlotIndex(), b->SlotIndex()}, Pair{a, b}});
    };

    // The moving triggers look for what touches them every step, among everything but the still
    // triggers (those pairs are found below).
    for (Collider* t : triggers_) {
        if (!t->inWorld_ || !t->builtMoves_) continue;
        const btCollisionObject& self = *t->object_;
        QueryCandidates(self, true, BoundsOf(self));
        Rigidbody* tb = t->attachedRigidbody();
        for (auto [o, object] : candidates_) {
            if (!o->inWorld_) continue;
            if (o->isTrigger && !o->builtMoves_) continue;
            if (tb && o->attachedRigidbody() == tb) continue;
            const std::uint64_t tested = (std::uint64_t{t->SlotIndex()} << 32) | o->SlotIndex();
            // Two triggers meet: found touching from the other's side already this step.
            const std::uint64_t reverse = (std::uint64_t{o->SlotIndex()} << 32) | t->SlotIndex();
            if (const auto* e = overlaps_.Current(reverse); e && e->result) continue;
            OverlapCache::Entry entry;
            entry.key = tested;
            entry.placementA = t->placement_;
            entry.placementB = o->placement_;
            // Neither side moved nor changed since the last step's test of this pair: the same answer.
            const auto* last = overlaps_.Previous(tested);
            if (last && last->placementA == entry.placementA && last->placementB == entry.placementB)
                entry.result = last->result;
            else
                entry.result = Overlap(bt_->world, self, *object);
            overlaps_.Put(entry);
            if (entry.result) touch(now_, t, o);
        }
    }
    overlaps_.EndStep();

    // A still trigger touches only what moves, so its pairs change only where something moved: a pair
    // of a still trigger and a collider that stayed where they were keeps the last step's answer, and
    // only the colliders that moved since are tested, against the still triggers they come near.
    // Where a still trigger meets a moving one, the pair is tested as the query of the one first in
    // the trigger list would test it, then from the other's side if that found no touch.
    auto test = [&](Collider* s, Collider* o) {
        const btCollisionObject& so = *s->object_;
        const btCollisionObject& oo = *o->object_;
        if (!o->isTrigger) return Intersect(LeafOf(oo), BoundsOf(so)) && Overlap(bt_->world, so, oo);
        Collider* first = s->triggerRank_ < o->triggerRank_ ? s : o;
        Collider* second = first == s ? o : s;
        const btCollisionObject& fo = *first->object_;
        const btCollisionObject& sc = *second->object_;
        if (Intersect(LeafOf(sc), BoundsOf(fo)) && Overlap(bt_->world, fo, sc)) return true;
        return Intersect(LeafOf(fo), BoundsOf(sc)) && Overlap(bt_->world, sc, fo);
    };
    stillNow_.clear();
    for (const Touch& p : stillTouching_) {
        Collider* a = p.pair.a.get();
        Collider* b = p.pair.b.get();
        if (a && b && a->inWorld_ && b->inWorld_ && !a->moved_ && !b->moved_) stillNow_.push_back(p);
    }
    for (Collider* s : triggers_) {
        if (!s->inWorld_ || s->builtMoves_) continue;
        if (s->moved_) {
            QueryCandidates(*s->object_, false, BoundsOf(*s->object_));
            for (auto [o, object] : candidates_)
                if (o->inWorld_ && o->builtMoves_ && test(s, o)) touch(stillNow_, s, o);
            continue;
        }
        const btDbvtVolume bounds = BoundsOf(*s->object_);
        for (Collider* o : moved_) {
            if (o == s || !o->inWorld_ || !o->builtMoves_) continue;
            // What the queries of either side would have met.
            const bool near = Intersect(LeafOf(*o->object_), bounds) ||
                              (o->isTrigger && Intersect(LeafOf(*s->object_), BoundsOf(*o->object_)));
            if (near && test(s, o)) touch(stillNow_, s, o);
        }
    }
    stillTouching_.swap(stillNow_);
    now_.insert(now_.end(), stillTouching_.begin(), stillTouching_.end());
    for (Collider* c : moved_)
        c->moved_ = false;
    moved_.clear();
    std::sort(now_.begin(), now_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
}

const std::shared_ptr<const PhysicsWorld::Receivers>& PhysicsWorld::ReceiversOf(Collider& c) {
    GameObject& self = c.gameObject();
    Rigidbody* rb = c.attachedRigidbody();
    const GameObject* body = rb && &rb->gameObject() != &self ? &rb->gameObject() : nullptr;
    const std::uint64_t bodyVersion = body ? body->componentsVersion() : 0;
    if (c.receivers_ && c.receiversVersion_ == self.componentsVersion() && c.receiversBody_ == body &&
        c.receiversBodyVersion_ == bodyVersion)
        return c.receivers_;
    auto list = std::make_shared<Receivers>();
    constexpr unsigned kTriggerHooks = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit;
    auto collect = [&](const GameObject& o) {
        for (auto& comp : o.components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && (b->hookMask() & kTriggerHooks))
                list->push_back({Ref<Behaviour>(b), b->hookMask() & kTriggerHooks});
    };
    collect(self);
    if (body) collect(*body);
    c.receivers_ = std::move(list);
    c.receiversVersion_ = self.componentsVersion();
    c.receiversBody_ = body;
    c.receiversBodyVersion_ = bodyVersion;
    return c.receivers_;
}

void PhysicsWorld::Dispatch(Contact kind, Collider& self, Collider& other) {
    const unsigned bit = kind == Contact::Enter  ? kHookTriggerEnter
                         : kind == Contact::Stay ? kHookTriggerStay
                                                 : kHookTriggerExit;
    // Held for the whole dispatch: a handler may change the components, which makes a new list.
    const std::shared_ptr<const Receivers> receivers = ReceiversOf(self);
    if (receivers->empty()) return;
    Ref<Collider> otherRef(other);
    Runtime& rt = Runtime::Current();
    for (const TriggerReceiver& r : *receivers) {
        if (!(r.hooks & bit)) continue;
        Behaviour* b = r.behaviour.get();
        Collider* o = otherRef.get();
        if (!b || !o) continue;
        switch (kind) {
            case Contact::Enter:
                rt.SafeCall(*b, "OnTriggerEnter", [b, o] { b->OnTriggerEnter(*o); });
                break;
            case Contact::Stay:
                rt.SafeCall(*b, "OnTriggerStay", [b, o] { b->OnTriggerStay(*o); });
                break;
            case Contact::Exit:
                rt.SafeCall(*b, "OnTriggerExit", [b, o] { b->OnTriggerExit(*o); });
                break;
        }
    }
}

void PhysicsWorld::ExitAll(Collider& c) {
    std::vector<Pair> ended;
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (it->key.first == c.SlotIndex() || it->key.second == c.SlotIndex()) {
            ended.push_back(it->pair);
            it = touching_.erase(it);
        } else {
            ++it;
        }
    }
    if (!Runtime::HasCurrent()) return;
    for (Pair& p : ended) {
        if (Collider* a = p.a.get(); a && p.b.get()) Dispatch(Contact::Exit, *a, *p.b);
        if (Collider* b = p.b.get(); b && p.a.get()) Dispatch(Contact::Exit, *b, *p.a);
    }
}

// ---------------------------------------------------------------- the facade

glm::vec3 Physics::gravity() {
    return PhysicsWorld::Get().gravity();
}
void Physics::SetGravity(const glm::vec3& g) {
    PhysicsWorld::Get().SetGravity(g);
}

float Physics::FreeDistance(const glm::vec3& from, const glm::vec3& to, float radius) {
    return PhysicsWorld::Get().FreeDistance(from, to, radius);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    return PhysicsWorld::Get().Raycast(ray, hit, maxDistance);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance) {
    return Raycast(Ray{origin, direction}, hit, maxDistance);
}
