#include "platform/anim/FullBodyIKSolver.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/anim/Animator.h"

namespace {

Transform* Joint(Transform& root, const Avatar* avatar, const char* name) {
    if (avatar)
        if (const Avatar::Joint* j = avatar->Find(name); j && j->transform) return j->transform.get();
    return FindDescendant(root, name);
}

// The rotation turning direction `from` onto `to` (both non-zero) the shortest way.
glm::quat Between(const glm::vec3& from, const glm::vec3& to) {
    return glm::rotation(glm::normalize(from), glm::normalize(to));
}

}  // namespace

FullBodyIKSolver::Arm FullBodyIKSolver::FindArm(bool left) const {
    const Animator* animator = gameObject().GetComponent<Animator>();
    const Avatar* avatar = animator ? animator->avatar.get() : nullptr;
    Transform& root = transform();
    Arm arm;
    arm.upper = Joint(root, avatar, left ? "LeftUpperArm" : "RightUpperArm");
    arm.lower = Joint(root, avatar, left ? "LeftLowerArm" : "RightLowerArm");
    arm.hand = Joint(root, avatar, left ? "LeftHand" : "RightHand");
    return arm;
}

void FullBodyIKSolver::Solve() {
    for (const bool left : {true, false}) {
        const IKEffector& e = left ? leftHandEffector : rightHandEffector;
        if (!e.target) continue;
        const float wp = std::clamp(e.positionWeight, 0.0f, 1.0f);
        const float wr = std::clamp(e.rotationWeight, 0.0f, 1.0f);
        if (wp <= 0.0f && wr <= 0.0f) continue;
        const Arm arm = FindArm(left);
        if (!arm.upper || !arm.lower || !arm.hand) continue;
        SolveArm(arm, e, left);
    }
}

void FullBodyIKSolver::SolveArm(const Arm& arm, const IKEffector& e, bool /*left*/) {
    const float wp = std::clamp(e.positionWeight, 0.0f, 1.0f);
    const float wr = std::clamp(e.rotationWeight, 0.0f, 1.0f);
    const Transform& target = *e.target.get();
    // The animated hand rotation, kept for the rotation weight (the arm's turns below move it).
    const glm::quat animatedHand = arm.hand->rotation();

    if (wp > 0.0f) {
        const glm::vec3 s = arm.upper->position();
        const glm::vec3 el = arm.lower->position();
        const glm::vec3 h = arm.hand->position();
        const glm::vec3 goal = glm::mix(h, target.position(), wp);
        const float a = glm::length(el - s);
        const float b = glm::length(h - el);
        const glm::vec3 toGoal = goal - s;
        const float reach = glm::length(toGoal);
        if (a > 1e-5f && b > 1e-5f && reach > 1e-5f) {
            // Elbow: the inner angle whose opposite side is the distance to the goal (law of cosines),
            // clamped to what the two bones can span.
            const float d = std::clamp(reach, std::abs(a - b) + 1e-4f, a + b);
            const float cosWanted = std::clamp((a * a + b * b - d * d) / (2.0f * a * b), -1.0f, 1.0f);
            const float wanted = std::acos(cosWanted);
            const glm::vec3 toShoulder = glm::normalize(s - el);
            const glm::vec3 toHand = glm::normalize(h - el);
            const float now = std::acos(std::clamp(glm::dot(toShoulder, toHand), -1.0f, 1.0f));
            glm::vec3 axis = glm::cross(toShoulder, toHand);
            if (glm::length(axis) < 1e-4f) {
                // A straight arm has no bend plane of its own: bend so the hand comes forward of the body
                // and the elbow points back.
                const glm::vec3 forward = transform().forward();
                axis = glm::cross(toShoulder, forward);
                if (glm::length(axis) < 1e-4f) axis = glm::cross(toShoulder, transform().up());
            }
            axis = glm::normalize(axis);
            if (std::abs(wanted - now) > 1e-6f)
                arm.lower->SetRotation(glm::angleAxis(wanted - now, axis) * arm.lower->rotation());
            // Upper arm: swing the hand onto the line to the goal.
            const glm::vec3 handNow = arm.hand->position() - s;
            if (glm::length(handNow) > 1e-5f)
                arm.upper->SetRotation(Between(handNow, toGoal) * arm.upper->rotation());
        }
    }
    if (wr > 0.0f) arm.hand->SetRotation(glm::slerp(animatedHand, target.rotation(), wr));
}
