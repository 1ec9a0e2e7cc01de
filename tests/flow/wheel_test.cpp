// The reward wheel: where a spin stops and what it reports, how it keeps to one spin at a time, and
// what hiding and showing the wheel do to it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/WheelOfFortune.h"
#include "platform/Random.h"
#include "platform/Runtime.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A wheel on an object of its own, and the angle it has turned through since the watch began, added up
// frame by frame (the rotation itself only reads 0..360).
class WheelTest : public ::testing::Test {
protected:
    void TearDown() override { Random::ClearScript(); }

    WheelOfFortune& Make(int segments) {
        GameObject& o = rt.CreateObject("Wheel");
        rt.CreationBatch([&] {
            wheel = &o.AddComponent<WheelOfFortune>();
            wheel->segments = segments;
            wheel->spinCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
        });
        rt.Step(kFrame);
        return *wheel;
    }
    float Angle() const { return wheel->transform().eulerAngles().z; }
    void Watch() {
        turned = 0.0f;
        last = Angle();
    }
    void Frame() {
        rt.Step(kFrame);
        const float now = Angle();
        turned += std::remainder(now - last, 360.0f);
        last = now;
    }
    // Frames until the spin is over (at most `limit`); how many it took.
    int RunSpin(int limit = 2000) {
        int frames = 0;
        while (wheel->spinning && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // Registers a callback that records every result.
    void Record() {
        wheel->OnSpinEnded([this](int n) { reported.push_back(n); });
    }

    Runtime rt;
    WheelOfFortune* wheel = nullptr;
    float turned = 0.0f, last = 0.0f;
    std::vector<int> reported;
};

TEST_F(WheelTest, StopsOnTheDrawnSegmentAfterItsWholeTurnsAndReportsItFromOne) {
    struct Case {
        int segments;
        std::vector<double> draws;
        float endAngle;
        int number;
        bool drawn;  // whether the wheel took a draw
    };
    const Case cases[] = {
        {6, {2}, 1560.0f, 3, true},  // 120 + 4 turns
        {7, {6}, 1746.0f, 7, true},  // whole degrees per segment: 51 x 6 + 4 turns
        {0, {5}, 1440.0f, 1, false},
        {1, {0}, 1440.0f, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " segments");
        Make(c.segments);
        reported.clear();
        Random::Script(c.draws);
        Record();
        Watch();
        wheel->Spin();
        EXPECT_TRUE(wheel->spinning);
        EXPECT_EQ(Random::ScriptRemaining(), c.drawn ? 0u : 1u);
        Random::ClearScript();
        RunSpin();
        EXPECT_FALSE(wheel->spinning);
        EXPECT_NEAR(turned, c.endAngle, 0.01f);
        EXPECT_NEAR(std::remainder(Angle() - c.endAngle, 360.0f), 0.0f, 0.01f);
        EXPECT_EQ(reported, std::vector<int>{c.number});
        Destroy(wheel->gameObject());
        rt.Step(kFrame);
    }
}

TEST_F(WheelTest, EasesAlongItsCurveAndEndsOnTargetFromAnyStartAngle) {
    Make(6);
    wheel->transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    Random::Script({2});
    Record();
    Watch();
    wheel->Spin();
    // Half the spin's time turns half the way with a curve symmetric about its middle.
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_NEAR(turned, (1560.0f - 90.0f) * 0.5f, 15.0f);
    RunSpin();
    EXPECT_NEAR(turned, 1560.0f - 90.0f, 0.01f) << "to the target itself, not 90 degrees past it";
    EXPECT_NEAR(Angle(), 120.0f, 0.01f);
    EXPECT_EQ(reported, std::vector<int>{3});
}

TEST_F(WheelTest, OneSpinAtATimeAndItsCallbacksServeOneSpin) {
    Make(6);
    int started = 0;
    wheel->OnSpinStarted([&] { ++started; });
    Record();
    Random::Script({2, 4});
    wheel->Spin();
    EXPECT_EQ(started, 1);
    Frame();
    // A second spin and late registrations change nothing while the first one runs.
    wheel->Spin();
    EXPECT_EQ(Random::ScriptRemaining(), 1u) << "the second spin drew";
    int late = 0;
    wheel->OnSpinStarted([&] { late += 100; });
    wheel->OnSpinEnded([&](int) { ++late; });
    RunSpin();
    EXPECT_EQ(reported, std::vector<int>{3});
    EXPECT_EQ(late, 0);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(Angle(), 120.0f, 0.01f);

    // Cleared at the end: the next spin calls no one unless registered again.
    Random::Script({4});
    wheel->Spin();
    RunSpin();
    EXPECT_EQ(reported, std::vector<int>{3});
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(Angle(), 240.0f, 0.01f);
}

TEST_F(WheelTest, HiddenMidSpinItReportsNothingAndSpinsAgainWhenShownFromZero) {
    Make(6);
    Record();
    Random::Script({2});
    wheel->Spin();
    for (int i = 0; i < 60; ++i)
        Frame();
    ASSERT_GT(Angle(), 1.0f);
    wheel->gameObject().SetActive(false);
    EXPECT_FALSE(wheel->spinning);
    for (int i = 0; i < 300; ++i)
        rt.Step(kFrame);
    wheel->gameObject().SetActive(true);
    EXPECT_EQ(Angle(), 0.0f) << "shown again at rest";
    EXPECT_TRUE(reported.empty()) << "the spin cut short reports nothing";

    wheel->OnSpinEnded([&](int n) { reported.push_back(-n); });
    EXPECT_TRUE(static_cast<bool>(wheel->onSpinEnded))
        << "the old spin's callbacks are gone, so new ones take";
    Random::Script({5});
    Watch();
    wheel->Spin();
    RunSpin();
    EXPECT_EQ(reported, std::vector<int>{-6});
    EXPECT_NEAR(turned, 1740.0f, 0.01f);
}

TEST_F(WheelTest, TheSpinSlowsWithTheTimeScale) {
    Make(6);
    Random::Script({0});
    wheel->Spin();
    EXPECT_NEAR(RunSpin(), 240, 2) << "four seconds of 60 frames";
    rt.timeScale = 0.5f;
    Random::Script({0});
    wheel->Spin();
    EXPECT_NEAR(RunSpin(), 480, 2) << "eight seconds at half speed";
}

}  // namespace
