/*
 * Turns one on/off state into a weight of 1 or 0 on both hand effectors, touching only the
 * channels enabled for position and rotation.
 */
#include "shop/StateIK.h"

namespace {
void Drive(IKEffector& effector, const Ref<Transform>& target, bool position, bool rotation, int weight) {
    // A hand without a target keeps its effector's current target and weights.
    if (!target) return;
    effector.target = target;
    if (position) effector.positionWeight = static_cast<float>(weight);
    if (rotation) effector.rotationWeight = static_cast<float>(weight);
}
}  // namespace

void StateIK::SetEffector(bool state) {
    weight = state ? 1 : 0;
    FullBodyIKSolver* solver = ikSolver.get();
    if (!solver) return;
    Drive(solver->leftHandEffector, leftHand, effectPosition, effectRotation, weight);
    Drive(solver->rightHandEffector, rightHand, effectPosition, effectRotation, weight);
}
