#pragma once
// Pins a character's two hands to two targets while it is shown and enabled (a customer's hands on the
// counter while it waits there), through the hand effectors of its full-body IK solver. Disabling keeps
// the targets and only drops the weights to 0, so the animation takes the hands back.
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/anim/FullBodyIKSolver.h"

class StateIK : public Behaviour {
public:
    Ref<Transform> leftHand;
    Ref<Transform> rightHand;
    bool effectPosition = true;
    bool effectRotation = false;
    Ref<FullBodyIKSolver> ikSolver;
    int weight = 0;

    void SetEffector(bool state);

    void OnEnable() override { SetEffector(true); }
    void OnDisable() override { SetEffector(false); }
};
