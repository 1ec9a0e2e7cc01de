// Hand IK on the customers' skeleton: hands onto their targets over what the animator plays.
#include <gtest/gtest.h>

#include <filesystem>

#include "anim/Skeleton.h"
#include "platform/Runtime.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/FullBodyIKSolver.h"

namespace {

// The dot product of two unit quaternions is the cosine of half the angle between the rotations,
// so the acos is doubled: 90 degrees apart gives 0.7071, 45 and then 90. The abs is needed because
// q and -q are the same rotation, and the min keeps a product rounded just above 1 from making
// acos return NaN.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f *
                        std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

class HandIKTest : public ::testing::Test {
protected:
    // ik is null for a body made without the solver, so a test may follow it only after asking
    // Customer for one.
    struct Body {
        GameObject* object;
        Transform* model;
        Animator* animator;
        FullBodyIKSolver* ik;
    };
    // Two customers made at the same point and stepped by the same runtime play the same
    // animation, so one without IK serves as the reference for the other.
    Body Customer(const glm::vec3& at, bool withIK = true) {
        GameObject& o = CreateGameObject("Customer");
        o.transform().SetPosition(at);
        Transform& model = test_skeleton::Humanoid(o.transform());
        auto& animator = o.AddComponent<Animator>();
        animator.controller = rt.Get<AnimatorSystem>().Load(std::filesystem::path(ROADSTOP_ASSETS_DIR) /
                                                            "animations/customer.json");
        // The avatar is made from the model's joints, so the skeleton has to be built first.
        animator.avatar = Avatar::Humanoid(model);
        FullBodyIKSolver* ik = withIK ? &o.AddComponent<FullBodyIKSolver>() : nullptr;
        return {&o, &model, &animator, ik};
    }
    Transform& Target(const glm::vec3& at, const glm::vec3& euler = {0, 0, 0}) {
        GameObject& o = CreateGameObject("HandTarget");
        o.transform().SetPosition(at);
        o.transform().SetEulerAngles(euler);
        return o.transform();
    }
    // The search starts at this body's own model, so two bodies with equal joint names are not
    // mixed up. The name must exist there, as the result is dereferenced at once.
    static Transform& J(const Body& b, const char* name) { return *FindDescendant(*b.model, name); }
    Runtime rt;
};

TEST_F(HandIKTest, HandsReachTargetsWithinReachAndTakeTheirRotation) {
    Body b = Customer({0, 0, 0});
    // On the counter in front of the customer, one for each hand; the right one turned palm down.
    Transform& left = Target({-0.25f, 1.05f, 0.35f});
    Transform& right = Target({0.3f, 1.1f, 0.3f}, {90, 0, 0});
    // The values are target, position weight and rotation weight. The left hand is pinned in place
    // but keeps its animated rotation, so the rotation check below is for the right hand alone.
    b.ik->leftHandEffector = {Ref<Transform>(left), 1.0f, 0.0f};
    b.ik->rightHandEffector = {Ref<Transform>(right), 1.0f, 1.0f};
    for (int frame = 0; frame < 30; ++frame) {
        // Checking inside the loop covers the first frame too: the hands must arrive at once, not
        // ease in.
        rt.Step(0.02f);
        ASSERT_LT(glm::distance(J(b, "LeftHand").position(), left.position()), 1e-3f) << "frame " << frame;
        ASSERT_LT(glm::distance(J(b, "RightHand").position(), right.position()), 1e-3f) << "frame " << frame;
    }
    EXPECT_LT(AngleBetween(J(b, "RightHand").rotation(), right.rotation()), 0.05f);
    // The bones keep their lengths: only rotations change.
    EXPECT_NEAR(glm::distance(J(b, "LeftUpperArm").position(), J(b, "LeftLowerArm").position()), 0.3f, 1e-4f);
    // The elbow hangs below the line from shoulder to hand, as the animated arm bends, not up in the air.
    const glm::vec3 s = J(b, "LeftUpperArm").position();
    const glm::vec3 line = glm::normalize(J(b, "LeftHand").position() - s);
    // Taking away the part of e that runs along the line leaves the elbow's sideways offset, whose
    // y must be more than 0.05 below the line.
    const glm::vec3 e = J(b, "LeftLowerArm").position() - s;
    EXPECT_LT((e - glm::dot(e, line) * line).y, -0.05f);

    // While the body walks the hands stay put (the targets do not move with it).
    b.animator->SetFloat("Move", 1.0f);
    // Root motion would carry the body away from the fixed targets until they were out of reach.
    b.animator->applyRootMotion = false;
    for (int frame = 0; frame < 40; ++frame) {
        rt.Step(0.02f);
        ASSERT_LT(glm::distance(J(b, "RightHand").position(), right.position()), 1e-3f) << "frame " << frame;
    }
}

TEST_F(HandIKTest, WeightZeroOrNoTargetLeavesTheAnimatorsPoseExactly) {
    Body plain = Customer({0, 0, 0}, false);
    Body pinned = Customer({0, 0, 0});
    Transform& target = Target({0.2f, 1.2f, 0.4f}, {0, 45, 0});
    pinned.ik->leftHandEffector = {Ref<Transform>(target), 0.0f, 0.0f};  // targets set, weights dropped
    pinned.ik->rightHandEffector = {Ref<Transform>(), 1.0f, 1.0f};       // full weight, no target
    plain.animator->SetFloat("Move", 1.0f);
    pinned.animator->SetFloat("Move", 1.0f);
    plain.animator->applyRootMotion = pinned.animator->applyRootMotion = false;
    for (int frame = 0; frame < 25; ++frame) {
        // Rotations are compared exactly, without a tolerance: a solver that solved at weight 0
        // and wrote back a nearly equal pose would fail here.
        rt.Step(0.02f);
        for (const char* joint :
             {"LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand"})
            ASSERT_EQ(J(plain, joint).localRotation, J(pinned, joint).localRotation)
                << joint << " frame " << frame;
    }
    // Weight back up, then down again: the animator's pose returns at once.
    pinned.ik->leftHandEffector.positionWeight = 1.0f;
    rt.Step(0.02f);
    // This shows that the solver really moved the arm; without it the equalities after the next
    // step would prove nothing.
    EXPECT_GT(AngleBetween(J(plain, "LeftUpperArm").localRotation, J(pinned, "LeftUpperArm").localRotation),
              1.0f);
    pinned.ik->leftHandEffector.positionWeight = 0.0f;
    rt.Step(0.02f);
    EXPECT_EQ(J(plain, "LeftUpperArm").localRotation, J(pinned, "LeftUpperArm").localRotation);
    EXPECT_EQ(J(plain, "LeftLowerArm").localRotation, J(pinned, "LeftLowerArm").localRotation);
}

TEST_F(HandIKTest, ATargetOutOfReachGetsAStraightArmPointingAtIt) {
    Body b = Customer({0, 0, 0});
    // About 3.5 units from the body's origin, against an arm of 0.57.
    const glm::vec3 far(-2.0f, 2.5f, 1.5f);
    Transform& target = Target(far);
    b.ik->leftHandEffector = {Ref<Transform>(target), 1.0f, 0.0f};
    rt.RunFrames(3, 0.02f);
    const glm::vec3 s = J(b, "LeftUpperArm").position();
    const glm::vec3 e = J(b, "LeftLowerArm").position();
    const glm::vec3 h = J(b, "LeftHand").position();
    const glm::vec3 toTarget = glm::normalize(far - s);
    // A dot product of 0.9999 allows under one degree. Elbow and hand must both lie on the line to
    // the target, which rules out a bent arm whose hand happens to point the right way.
    EXPECT_GT(glm::dot(glm::normalize(e - s), toTarget), 0.9999f);
    EXPECT_GT(glm::dot(glm::normalize(h - s), toTarget), 0.9999f);
    // The upper arm is 0.3, as checked in the first test, which leaves 0.27 for the forearm.
    EXPECT_NEAR(glm::distance(h, s), 0.57f, 1e-3f) << "fully stretched, bones their own length";
}

TEST_F(HandIKTest, HalfWeightGoesHalfWay) {
    Body plain = Customer({0, 0, 0}, false);
    Body pinned = Customer({0, 0, 0});
    Transform& target = Target({0.25f, 1.2f, 0.35f});
    pinned.ik->rightHandEffector = {Ref<Transform>(target), 0.5f, 0.0f};
    rt.RunFrames(5, 0.02f);
    // The reference body gives the hand's animated position for this very frame; the pinned hand
    // must be at the midpoint between it and the target.
    const glm::vec3 animated = J(plain, "RightHand").position();
    EXPECT_LT(glm::distance(J(pinned, "RightHand").position(), glm::mix(animated, target.position(), 0.5f)),
              1e-3f);
}

}  // namespace
