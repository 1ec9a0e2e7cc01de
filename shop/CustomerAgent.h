#pragma once
// Walks a customer on the navigation mesh: from its spawn point to the place to stand of its
// product's counter, then, once it is done, back to where it came from. The walking animation sets
// the pace (root motion: OnAnimatorMove hands the animation's velocity to the navigation agent, which
// only steers and avoids). On arrival it turns to the place's facing over one second and hands over
// to the Customer on the same object, which then stands as a navigation obstacle until it leaves.
//
// Per frame (Update): the stopped flag, the extra turn toward the path, arrival. Arrival needs a
// complete path and the remaining distance within the stopping distance; a customer that makes no
// progress for 3 s within 1.5 m of its place also counts as arrived (others standing there can keep
// it from the exact spot), and one still walking after 60 s gives up and goes home. Leave schedules
// the object's destruction 20 s of game time later; the walk back is short enough to end out of sight
// before that.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"

class Animator;

class CustomerAgent : public Behaviour {
public:
    float rotationSpeed = 4.0f;
    Ref<NavMeshAgent> agent;
    Ref<Animator> animator;
    Ref<NavMeshObstacle> obstacle;
    bool canMove = false;
    glm::vec3 startingPosition{0.0f};
    Ref<Transform> target;
    // Raised with true when the customer takes its stand at a counter and false when it walks again
    // (the template rests its hands on the counter meanwhile).
    Event<bool> standing;

    // How long a customer may stand stuck near its place before it counts as there, how near that is,
    // and how long a walk may take before it gives up and goes home.
    static constexpr float kStuckSeconds = 3.0f;
    static constexpr float kStuckRadius = 1.5f;
    static constexpr float kGiveUpSeconds = 60.0f;
    static constexpr float kRemovalDelay = 20.0f;

    void Initialize(Transform& t);
    void Initialize();
    void GotoShop();
    void Leave();
    void HandleAnimations(float f);
    Routine CRWaitAndGo();

    // Standing at the counter: the agent off and the obstacle on (and back when walking again).
    void StandStill(bool standing);
    // Plays a reaction state of the animator ("Thank", "Angry", "Insult").
    void PlayState(const char* state);
    bool leaving() const { return leaving_; }
    // Seconds spent walking toward the current destination.
    float walkedFor() const { return walked_; }

    void Update() override;
    void OnAnimatorMove() override;

private:
    void Arrive();
    // Removal after leaving: at once when the customer is home or out of the player's sight, else a
    // little later, so nobody vanishes in plain view.
    void RemoveWhenUnseen();
    void ExtraRotation(float dt);

    bool leaving_ = false;
    bool turning_ = false;
    float walked_ = 0.0f;
    float stuck_ = 0.0f;
    float bestRemaining_ = 1e30f;
    bool homeBound_ = false;  // gave up walking to the counter
};
