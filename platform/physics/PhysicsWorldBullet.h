#pragma once
// The Bullet objects behind a PhysicsWorld, shared by its source files (PhysicsWorld.cpp: bodies,
// colliders, the step and the triggers; PhysicsQueries.cpp: rays, sweeps and casts). Not for callers.
#include <algorithm>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/physics/BulletGlue.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics_detail {

// Bullet's world walks every collision object at every step (bounds, islands, kinematic state),
// though only bodies move by themselves there: our colliders are never simulated and update their own
// bounds when they move. These walks go over the bodies only, so a step costs the same however many
// walls, floors and shelves stand around.
class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Every rigid body, kinematic ones too (Bullet counts a kinematic body of no mass as static).
    void addRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::addRigidBody(body);
        bodies_.push_back(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        bodies_.push_back(body);
    }
    void removeRigidBody(btRigidBody* body) override {
        std::erase(bodies_, body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }

    // The walks below go in the order of Bullet's own walk over every object, so the broadphase sees
    // bounds move, and islands are numbered, as they always were: contacts come out the same.
    void updateAabbs() override {
        for (btRigidBody* b : InWorldOrder())
            if (b->isActive()) updateSingleAabb(b);
    }

    void saveKinematicState(btScalar timeStep) override {
        for (btRigidBody* b : InWorldOrder())
            if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject())
                b->saveKinematicState(timeStep);
    }

    // As Bullet's own, over the bodies instead of every object (a collider is never in an island: its
    // tag stays -1 from its construction).
    void calculateSimulationIslands() override {
        btSimulationIslandManager& islands = *getSimulationIslandManager();
        int index = 0;
        for (btRigidBody* b : InWorldOrder()) {
            if (!b->isStaticOrKinematicObject()) b->setIslandTag(index++);
            b->setCompanionId(-1);
            b->setHitFraction(1.0f);
        }
        islands.initUnionFind(index);
        islands.findUnions(getDispatcher(), this);
        btUnionFind& find = islands.getUnionFind();
        auto unite = [&](const btCollisionObject* a, const btCollisionObject* b) {
            if (a && b && !a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject())
                find.unite(a->getIslandTag(), b->getIslandTag());
        };
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            unite(m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
        for (int i = 0; i < m_constraints.size(); ++i)
            if (m_constraints[i]->isEnabled())
                unite(&m_constraints[i]->getRigidBodyA(), &m_constraints[i]->getRigidBodyB());
        index = 0;
        for (btRigidBody* b : bodies_) {
            if (!b->isStaticOrKinematicObject()) {
                b->setIslandTag(find.find(index));
                // Where the island builder finds the object again.
                find.getElement(index).m_sz = b->getWorldArrayIndex();
                b->setCompanionId(-1);
                ++index;
            } else {
                b->setIslandTag(-1);
                b->setCompanionId(-2);
            }
        }
    }

private:
    const std::vector<btRigidBody*>& InWorldOrder() {
        std::sort(bodies_.begin(), bodies_.end(), [](const btRigidBody* a, const btRigidBody* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        return bodies_;
    }

    std::vector<btRigidBody*> bodies_;
};

// Bullet's tree broadphase, with the pair search of a moved proxy left out where it cannot change what
// the broadphase keeps. When a proxy moves beyond its fattened bounds, Bullet walks both trees for every
// leaf it now overlaps, hands each to the pair cache (which drops those the filter groups keep apart)
// and counts each in `m_newpairs`; the next step's clean-up looks at that many of the cached pairs
// (at least a tenth, at most all of them). The walk is skipped when
//  - the count no longer matters: it already covers every cached pair. Each pair the cache gains also
//    adds one to the count, so once the count reaches the number of pairs the clean-up looks at all of
//    them however many more are counted;
//  - and nothing the proxy may pair with overlaps its new bounds: a proxy whose filter mask takes only
//    bodies (`kGroupBody`) pairs with nothing but the bodies' proxies, which are few and checked one by
//    one; a query proxy (mask 0) pairs with nothing at all.
// Otherwise the walk runs as Bullet's own does, in the same order. The trees themselves change exactly
// as they always did (Bullet's own update runs, only with its pair search held back), so pairs, their
// order and the contacts made from them stay the same.
class QuietBroadphase : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

private:
    bool NeedsPairSearch(const btDbvtProxy& proxy) const;

    // The proxies of group kGroupBody.
    std::vector<btDbvtProxy*> bodies_;
};

}  // namespace physics_detail

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    physics_detail::QuietBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::StepWorld world{&dispatcher, &broadphase, &solver, &config};
};

namespace physics_detail {
inline Collider* ColliderOf(const btCollisionObject* o) {
    return o && o->getUserIndex() == physics_glue::kTagCollider ? static_cast<Collider*>(o->getUserPointer())
                                                                : nullptr;
}
}  // namespace physics_detail
