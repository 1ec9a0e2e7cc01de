/*
 * Walks a customer to its counter and back home. Update steers, measures progress and ends each
 * walk in Arrive, which turns the customer and then tells Customer it is ready; Customer calls
 * StandStill while it waits and Leave when it is done. The animation's root motion sets the
 * walking speed, while canMove holds the agent still before each walk and after it. Once leaving,
 * a repeating check destroys the object.
 */
#include "shop/CustomerAgent.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "shop/Customer.h"
#include "shop/CustomerAnimation.h"

void CustomerAgent::Initialize(Transform& t) {
    target = t;
    Initialize();
}

void CustomerAgent::Initialize() {
    if (NavMeshAgent* a = agent.get()) {
        a->SetVelocity(glm::vec3(0.0f));
        // Spawned agents start exactly on their spawn point, before their first destination is set.
        a->Warp(transform().position());
    }
    // Kept as the way home: Leave walks back to this point.
    startingPosition = transform().position();
    GotoShop();
}

void CustomerAgent::GotoShop() {
    if (NavMeshAgent* a = agent.get(); a && target) a->SetDestination(target->position());
    walked_ = 0.0f;
    stuck_ = 0.0f;
    // Larger than any real distance, so the first measurement counts as progress and restarts the
    // stuck timer.
    bestRemaining_ = 1e30f;
    StartCoroutine(CRWaitAndGo());
}

Routine CustomerAgent::CRWaitAndGo() {
    co_await WaitSeconds{2.0f};
    canMove = true;
}

void CustomerAgent::Leave() {
    leaving_ = true;
    turning_ = false;
    // The agent is switched on again before it gets its new destination below.
    StandStill(false);
    if (NavMeshAgent* a = agent.get()) a->SetDestination(startingPosition);
    walked_ = 0.0f;
    stuck_ = 0.0f;
    bestRemaining_ = 1e30f;
    StartCoroutine(CRWaitAndGo());
    // Drops a check still pending from an earlier call, so a single chain of checks runs.
    CancelInvoke(&CustomerAgent::RemoveWhenUnseen);
    Invoke(&CustomerAgent::RemoveWhenUnseen, kRemovalDelay, "RemoveWhenUnseen");
}

void CustomerAgent::RemoveWhenUnseen() {
    bool seen = false;
    if (const Camera* eye = Camera::main()) {
        const glm::vec3 head = transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 v = Camera::WorldToViewport(eye->pose(), Screen::aspect(), head);
        const float away = glm::distance(eye->transform().position(), head);
        // The head counts as seen in front of the camera, within the view plus a 5% margin on each
        // side, and nearer than 40 units.
        seen = v.z > 0.0f && v.x > -0.05f && v.x < 1.05f && v.y > -0.05f && v.y < 1.05f && away < 40.0f;
    }
    const bool home = glm::distance(transform().position(), startingPosition) < 1.0f;
    // Being home or having stopped ends it even in full view; otherwise the check repeats every
    // half second.
    if (!seen || home || !canMove) {
        Destroy(gameObject());
        return;
    }
    Invoke(&CustomerAgent::RemoveWhenUnseen, 0.5f, "RemoveWhenUnseen");
}

void CustomerAgent::StandStill(bool standing) {
    // The obstacle goes first when standing (and last when walking) so the two never share a frame.
    if (standing) {
        if (NavMeshAgent* a = agent.get()) a->SetEnabled(false);
        if (NavMeshObstacle* o = obstacle.get()) o->SetEnabled(true);
    } else {
        if (NavMeshObstacle* o = obstacle.get()) o->SetEnabled(false);
        if (NavMeshAgent* a = agent.get()) a->SetEnabled(true);
    }
    // The parameter hides the event of the same name, hence this->.
    this->standing.Invoke(standing);
}

void CustomerAgent::HandleAnimations(float f) {
    if (Animator* anim = animator.get()) customer_animation::SetMove(*anim, f, Time::deltaTime());
}

void CustomerAgent::PlayState(const char* state) {
    if (Animator* anim = animator.get()) customer_animation::Play(*anim, state);
}

void CustomerAgent::Update() {
    NavMeshAgent* a = agent.get();
    // A customer standing at its counter has its agent disabled, so neither the walk nor its
    // timers advance.
    if (!a || !a->enabled() || !a->gameObject().activeInHierarchy()) return;
    const float dt = Time::deltaTime();
    a->isStopped = !canMove;
    if (!canMove) {
        HandleAnimations(0.0f);
        return;
    }
    ExtraRotation(dt);

    walked_ += dt;
    const float remaining = a->remainingDistance();
    // Progress means beating the best distance so far by more than 0.05: from a best of 3.00, 2.97
    // still adds to stuck_, while 2.90 resets it.
    if (remaining < bestRemaining_ - 0.05f) {
        bestRemaining_ = remaining;
        stuck_ = 0.0f;
    } else {
        stuck_ += dt;
    }
    const bool there = a->hasPath() && a->pathComplete() && remaining <= a->stoppingDistance;
    // Near means near the place itself: the end of a path that stops short of it (behind a wall) is not.
    const glm::vec3 goal = leaving_ ? startingPosition : target ? target->position() : transform().position();
    const glm::vec3 off = goal - transform().position();
    // Height is left out, so a counter place above or below the walking surface can still be
    // reached.
    const bool nearAndStuck = stuck_ >= kStuckSeconds && glm::length(glm::vec2(off.x, off.z)) <= kStuckRadius;
    if (there || nearAndStuck) {
        Arrive();
        return;
    }
    if (walked_ > kGiveUpSeconds && !leaving_ && !homeBound_) {
        // A walk that cannot reach the counter ends like a lost patience: the customer goes home.
        homeBound_ = true;
        if (Customer* c = GetComponent<Customer>()) {
            // Set first so that Customer already counts as leaving; Reject2 then calls Leave here.
            c->isAngry = true;
            c->Reject2();
        } else {
            Leave();
        }
        return;
    }
    HandleAnimations(1.0f);
}

// Serves both directions. At the counter, Ready starts the wait once the turn ends; on the way out
// Ready returns at once, and the cleared canMove lets RemoveWhenUnseen destroy the customer.
void CustomerAgent::Arrive() {
    HandleAnimations(0.0f);
    canMove = false;
    const Transform* place = target.get();
    const glm::quat facing = place ? place->rotation() : transform().rotation();
    // The turn takes time and the customer may be destroyed meanwhile, so the callback looks it up
    // again through a Ref.
    Ref<CustomerAgent> self(this);
    customer_animation::TurnTo(*this, facing, 1.0f, [self] {
        if (CustomerAgent* me = self.get())
            if (Customer* c = me->GetComponent<Customer>()) c->Ready();
    });
}

void CustomerAgent::ExtraRotation(float dt) {
    const NavMeshAgent* a = agent.get();
    glm::vec3 d = a->steeringTarget() - transform().position();
    d.y = 0.0f;
    // A steering point right underfoot has no direction to normalise.
    if (glm::dot(d, d) < 1e-10f) return;
    const glm::quat look = glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0));
    // Covers a share of the remaining turn each frame, capped at 1 so a long frame can't
    // overshoot.
    transform().SetRotation(glm::slerp(transform().rotation(), look, std::min(1.0f, rotationSpeed * dt)));
}

void CustomerAgent::OnAnimatorMove() {
    NavMeshAgent* a = agent.get();
    Animator* anim = animator.get();
    if (!a || !anim) return;
    const float dt = Time::deltaTime();
    // Distance over time gives the speed: a step of 0.03 in 0.02 s is 1.5 units per second. A
    // paused frame has dt 0 and would divide by zero.
    if (dt > 0.0f && canMove) a->SetVelocity(customer_animation::DeltaPosition(*anim) / dt);
}
