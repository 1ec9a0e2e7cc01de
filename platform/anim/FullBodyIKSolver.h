#pragma once
// Hand IK: pins a character's hands to targets on top of what the animator plays (a customer's hands
// on the counter, on a product held out). Each hand has an effector: a target transform, a position
// weight (0: the animated hand position, 1: the target's) and a rotation weight (0: the animated
// hand rotation, 1: the target's).
//
// Each arm (UpperArm, LowerArm, Hand of the skeleton, Avatar.h) is solved analytically as two bones:
// the elbow bends until shoulder-to-hand spans the distance to the goal, in the plane the animated
// arm already bends in (with the elbow toward the back when the arm is straight), then the upper arm
// swings the hand onto the goal. A goal out of reach gets a straight arm pointing at it. A hand whose
// weights are both 0, or whose target is absent, is left exactly as the animator posed it.
//
// It solves in the frame's phase 7 after the crowd and the tweens (AnimatorSystem.h), so the hands
// meet their targets where the body stands at the end of the frame. The joints are those of the
// Animator's avatar on the same object, or else the first transforms of the joints' names below it.
#include <memory>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Transform.h"
#include "platform/anim/Avatar.h"

class Animator;
class RigidSkin;

struct IKEffector {
    Ref<Transform> target;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
};

class FullBodyIKSolver : public Behaviour, public Registered<FullBodyIKSolver> {
public:
    IKEffector leftHandEffector;
    IKEffector rightHandEffector;

    // One solve of both hands on the present pose (the animation service calls it each frame the
    // figure is drawn: AnimatorSystem.h).
    void Solve();
    // The figure whose arms it moves: the one the animator on its object poses (Animator::figure).
    const RigidSkin* figure();

    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }

private:
    struct Arm {
        Ref<Transform> upper;
        Ref<Transform> lower;
        Ref<Transform> hand;
        bool whole() const { return upper && lower && hand; }
    };
    // The arms, found again when the animator's avatar changes or a joint is gone.
    void FindArms();
    void SolveArm(const Arm& arm, const IKEffector& effector);

    Ref<Animator> animator_;  // the animator on its object, once found
    Arm arms_[2];             // left, right
    const Avatar* armsFor_ = nullptr;
    bool armsFound_ = false;
};
