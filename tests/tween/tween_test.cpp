// Tweens: the door leaves' swings and the customers' turn to their counter.
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/tween/Tween.h"

namespace {

// An empty component, so that SetOwner has something whose destruction can end a tween.
class Owner : public Behaviour {};

// Turn in degrees, 0 to 180, from one pose to the other. A quaternion and its negative are the
// same pose, hence abs; min keeps rounding from pushing acos out of its domain into NaN. A 90
// degree turn from identity has a dot of 0.7071, whose acos is 45 degrees, doubled to 90. Near
// zero, float steps are about 0.04 degrees, so a 1e-3 limit passes only when the dot rounds to 1.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f *
                        std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

class TweenTest : public ::testing::Test {
protected:
    Transform& Leaf(const glm::vec3& euler = {0, 0, 0}) {
        GameObject& o = CreateGameObject("Leaf");
        o.transform().SetLocalEulerAngles(euler);
        return o.transform();
    }
    // gtest builds a new fixture for each test, so no tween carries over through the runtime.
    Runtime rt;
};

TEST_F(TweenTest, ReachesItsGoalAfterItsDurationOfGameTimeThenCallsBackOnce) {
    Transform& leaf = Leaf({-90, 0, -90});
    const glm::vec3 open(-90, 0, 40);
    int completions = 0;
    Tween::LocalRotate(leaf, open, 2.0f).OnComplete([&] { ++completions; });
    Time::SetTimeScale(0.5f);  // 2 s of game time take 4 s of frames
    rt.RunFrames(195, 0.02f);  // 3.9 s: 1.95 s of game time
    EXPECT_EQ(completions, 0);
    EXPECT_GT(AngleBetween(leaf.localRotation, Transform::Euler(open)), 0.01f);
    // 205 frames in all make 2.05 s of game time, just past the 2 s duration.
    rt.RunFrames(10, 0.02f);
    EXPECT_EQ(completions, 1);
    EXPECT_LT(AngleBetween(leaf.localRotation, Transform::Euler(open)), 1e-3f) << "exactly on the goal";
    rt.RunFrames(50, 0.02f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Tween::IsTweening(leaf));
}

TEST_F(TweenTest, APausedGameHoldsTheTweenWhereItIs) {
    Transform& leaf = Leaf();
    bool done = false;
    Tween::LocalMove(leaf, {0, 0, 1}, 1.0f).OnComplete([&] { done = true; });
    rt.RunFrames(25, 0.02f);
    const glm::vec3 halfway = leaf.localPosition;
    // Wide bounds, so the check does not hang on the shape of the default curve.
    EXPECT_GT(halfway.z, 0.2f);
    EXPECT_LT(halfway.z, 0.8f);
    Time::SetTimeScale(0.0f);
    // Ten seconds of frames, ten times the duration, must add no game time.
    rt.RunFrames(500, 0.02f);
    EXPECT_EQ(leaf.localPosition, halfway);
    EXPECT_FALSE(done);
    Time::SetTimeScale(1.0f);
    // With the 25 frames before the pause this makes 1.02 s; the spare frame absorbs rounding in
    // the summed steps.
    rt.RunFrames(26, 0.02f);
    EXPECT_TRUE(done);
    EXPECT_EQ(leaf.localPosition, glm::vec3(0, 0, 1));
}

TEST_F(TweenTest, ANewSwingTakesOverFromTheCurrentPoseAndTheOldOneNeverCallsBack) {
    Transform& leaf = Leaf({0, 0, 0});
    bool firstDone = false;
    bool secondDone = false;
    Tween::LocalRotate(leaf, glm::vec3(0, 90, 0), 2.0f).OnComplete([&] { firstDone = true; });
    rt.RunFrames(50, 0.02f);  // half way through the opening swing
    const glm::quat midSwing = leaf.localRotation;
    // Without a real swing here, the jump check below would pass even if the new tween restarted
    // from the first pose.
    ASSERT_GT(AngleBetween(midSwing, glm::quat(1, 0, 0, 0)), 20.0f);
    Tween::LocalRotate(leaf, glm::vec3(0, 0, 0), 2.0f).OnComplete([&] { secondDone = true; });
    rt.Step(0.001f);
    EXPECT_LT(AngleBetween(leaf.localRotation, midSwing), 0.5f) << "no jump back to the start";
    // 2.02 s is enough for either swing to finish, so a first tween still running would show up in
    // firstDone.
    rt.RunFrames(101, 0.02f);
    EXPECT_FALSE(firstDone);
    EXPECT_TRUE(secondDone);
    EXPECT_LT(AngleBetween(leaf.localRotation, glm::quat(1, 0, 0, 0)), 1e-3f);
}

// A new tween replaces only one of the same kind on its transform: a move leaves a running
// rotation alone.
TEST_F(TweenTest, RotationAndPositionOfOneTransformRunSideBySide) {
    Transform& flap = Leaf();
    int done = 0;
    Tween::LocalRotate(flap, glm::vec3(0, 60, 0), 0.5f).OnComplete([&] { ++done; });
    Tween::LocalMove(flap, {0, 0.1f, 0}, 0.5f).OnComplete([&] { ++done; });
    rt.RunFrames(30, 0.02f);
    EXPECT_EQ(done, 2);
    EXPECT_NEAR(flap.localEulerAngles().y, 60.0f, 0.01f);
    EXPECT_NEAR(flap.localPosition.value().y, 0.1f, 1e-6f);
}

TEST_F(TweenTest, EulerGoalsTurnTheShortWayRound) {
    // 350 degrees and -10 degrees are the same pose: the leaf turns 20 degrees, not 340.
    Transform& leaf = Leaf({0, 10, 0});
    Tween::LocalRotate(leaf, glm::vec3(0, 350, 0), 1.0f).SetEase(Ease::Linear);
    float largest = 0.0f;
    for (int i = 0; i < 55; ++i) {
        rt.Step(0.02f);
        // The end pose is the same either way round, so the widest angle on the way is what tells
        // them apart; the long way would pass through 180.
        largest = std::max(largest, AngleBetween(leaf.localRotation, Transform::Euler({0, 10, 0})));
    }
    EXPECT_NEAR(largest, 20.0f, 0.01f);
}

TEST_F(TweenTest, ATweenDiesWithItsTransformOrItsOwnerWithoutCallingBack) {
    struct Case {
        const char* what;
        bool destroyOwner;
    };
    for (const Case c : {Case{"transform destroyed", false}, Case{"owner destroyed", true}}) {
        SCOPED_TRACE(c.what);
        Transform& turning = Leaf();
        GameObject& ownerObject = CreateGameObject("Customer");
        Owner& owner = ownerObject.AddComponent<Owner>();
        bool called = false;
        TweenHandle h =
            Tween::Rotate(turning, Transform::Euler({0, 180, 0}), 1.0f).SetOwner(owner).OnComplete([&] {
                called = true;
            });
        rt.RunFrames(10, 0.02f);
        EXPECT_TRUE(h.active());
        if (c.destroyOwner)
            Destroy(ownerObject);
        else
            Destroy(turning.gameObject());
        rt.Step(0.02f);  // destruction lands at the end of this frame
        // In the other case the transform is gone and the reference dangles, so the pose may be
        // read only here.
        if (c.destroyOwner) {
            const glm::quat stoppedAt = turning.localRotation;
            rt.RunFrames(100, 0.02f);
            EXPECT_EQ(turning.localRotation, stoppedAt) << "stopped where it was";
        } else {
            rt.RunFrames(100, 0.02f);
        }
        EXPECT_FALSE(called);
        EXPECT_FALSE(h.active());
    }
    // Ended tweens must also leave the runner, not just fall silent.
    EXPECT_EQ(rt.Get<TweenRunner>().count(), 0u);
}

TEST_F(TweenTest, KilledTweenStopsWithoutCallbackAndACallbackMayStartTheNextTween) {
    Transform& leaf = Leaf();
    bool killedDone = false;
    TweenHandle h = Tween::LocalMove(leaf, {1, 0, 0}, 1.0f).OnComplete([&] { killedDone = true; });
    rt.RunFrames(10, 0.02f);
    h.Kill();
    const glm::vec3 at = leaf.localPosition;
    rt.RunFrames(100, 0.02f);
    EXPECT_FALSE(killedDone);
    EXPECT_EQ(leaf.localPosition, at);

    // There and back: the return leg starts from the completed goal.
    bool back = false;
    // The callback starts a tween of the same kind on the same transform while the first is just
    // completing.
    Tween::LocalMove(leaf, {0, 2, 0}, 0.2f).OnComplete([&] {
        Tween::LocalMove(leaf, {0, 0, 0}, 0.2f).OnComplete([&] { back = true; });
    });
    // 0.22 s: the first leg is over and the return has barely begun, so y is still close to 2.
    rt.RunFrames(11, 0.02f);
    EXPECT_NEAR(leaf.localPosition.value().y, 2.0f, 0.25f);
    rt.RunFrames(12, 0.02f);
    EXPECT_TRUE(back);
    EXPECT_EQ(leaf.localPosition, glm::vec3(0.0f));
}

TEST(TweenEase, DefaultCurveStartsAndSettlesGently) {
    EXPECT_EQ(EaseValue(kDefaultEase, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(kDefaultEase, 1.0f), 1.0f);
    EXPECT_NEAR(EaseValue(kDefaultEase, 0.5f), 0.5f, 1e-6f);
    // Below the straight line early and above it late means a slow start and a slow finish.
    EXPECT_LT(EaseValue(kDefaultEase, 0.1f), 0.1f);
    EXPECT_GT(EaseValue(kDefaultEase, 0.9f), 0.9f);
}

}  // namespace
