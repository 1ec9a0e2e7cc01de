#include "platform/anim/FullBodyIKSolver.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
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

glm::mat4 Local(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition.value()) *
           glm::mat4_cast(t.localRotation.value()) * glm::scale(glm::mat4(1.0f), t.localScale.value());
}

}  // namespace

void FullBodyIKSolver::FindArms() {
    const Animator* animator = gameObject().GetComponent<Animator>();
    const Avatar* avatar = animator ? animator->avatar.get() : nullptr;
    if (armsFound_ && avatar == armsFor_ && arms_[0].whole() && arms_[1].whole()) return;
    armsFound_ = true;
    armsFor_ = avatar;
    Transform& root = transform();
    for (const bool left : {true, false}) {
        Arm& arm = arms_[left ? 0 : 1];
        arm.upper = Joint(root, avatar, left ? "LeftUpperArm" : "RightUpperArm");
        arm.lower = Joint(root, avatar, left ? "LeftLowerArm" : "RightLowerArm");
        arm.hand = Joint(root, avatar, left ? "LeftHand" : "RightHand");
    }
}

const RigidSkin* FullBodyIKSolver::figure() {
    if (!animator_) animator_ = gameObject().GetComponent<Animator>();
    const Animator* a = animator_.get();
    return a ? a->figure() : nullptr;
}

void FullBodyIKSolver::Solve() {
    bool found = false;
    for (const bool left : {true, false}) {
        const IKEffector& e = left ? leftHandEffector : rightHandEffector;
        if (!e.target || (e.positionWeight <= 0.0f && e.rotationWeight <= 0.0f)) continue;
        if (!found) FindArms();
        found = true;
        const Arm& arm = arms_[left ? 0 : 1];
        if (arm.whole()) SolveArm(arm, e);
    }
}

void FullBodyIKSolver::SolveArm(const Arm& arm, const IKEffector& e) {
    const float wp = std::clamp(e.positionWeight, 0.0f, 1.0f);
    const float wr = std::clamp(e.rotationWeight, 0.0f, 1.0f);
    const Transform& target = *e.target.get();
    Transform& upper = *arm.upper.get();
    Transform& lower = *arm.lower.get();
    Transform& hand = *arm.hand.get();

    // The shoulder's parent is walked up to once; the arm's own three joints are composed here, as
    // every world read would walk the whole body again.
    const Transform* chest = upper.parent();
    const glm::mat4 chestM = chest ? chest->localToWorldMatrix() : glm::mat4(1.0f);
    const glm::quat chestR = chest ? chest->rotation() : glm::quat(1, 0, 0, 0);
    glm::mat4 upperM = chestM * Local(upper);
    glm::quat upperR = glm::normalize(chestR * upper.localRotation.value());
    glm::mat4 lowerM = upperM * Local(lower);
    glm::quat lowerR = glm::normalize(upperR * lower.localRotation.value());
    // The animated hand rotation, kept for the rotation weight (the arm's turns below move it).
    const glm::quat animatedHand = glm::normalize(lowerR * hand.localRotation.value());

    if (wp > 0.0f) {
        const glm::vec3 s(upperM[3]);
        const glm::vec3 el(lowerM[3]);
        const glm::vec3 h(lowerM * Local(hand)[3]);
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
                axis = glm::cross(toShoulder, transform().forward());
                if (glm::length(axis) < 1e-4f) axis = glm::cross(toShoulder, transform().up());
            }
            axis = glm::normalize(axis);
            if (std::abs(wanted - now) > 1e-6f) {
                lowerR = glm::normalize(glm::angleAxis(wanted - now, axis) * lowerR);
                lower.localRotation = glm::normalize(glm::inverse(upperR) * lowerR);
                lowerM = upperM * Local(lower);
            }
            // Upper arm: swing the hand onto the line to the goal.
            const glm::vec3 handNow = glm::vec3(lowerM * Local(hand)[3]) - s;
            if (glm::length(handNow) > 1e-5f) {
                upperR = glm::normalize(Between(handNow, toGoal) * upperR);
                upper.localRotation = glm::normalize(glm::inverse(chestR) * upperR);
                lowerR = glm::normalize(upperR * lower.localRotation.value());
            }
        }
    }
    if (wr > 0.0f)
        hand.localRotation = glm::normalize(glm::inverse(lowerR) *
                                            glm::slerp(animatedHand, glm::normalize(target.rotation()), wr));
}
