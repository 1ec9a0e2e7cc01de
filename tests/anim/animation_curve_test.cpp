// Animation curves: Hermite between keys, held flat outside them.
#include <gtest/gtest.h>

#include "platform/anim/AnimationCurve.h"

namespace {

// Checks curve evaluation against Hermite values worked by hand, first on the two ready-made
// shapes and then on a curve built key by key. The second test depends on the order of its AddKey
// calls, as each check reads the curve as it stands at that moment.
TEST(AnimationCurve, EaseInOutAndLinearPassThroughTheirValuesAndHoldOutsideTheirKeys) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    const AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f);
    struct Case {
        const AnimationCurve* curve;
        float time, want;
    };
    // Eased over one second the value is 3s^2 - 2s^3, so 0.25 gives 0.1875 - 0.03125 = 0.15625;
    // the straight line rises 5 per second.
    const Case cases[] = {
        {&ease, 0.0f, 0.0f}, {&ease, 0.25f, 0.15625f}, {&ease, 0.5f, 0.5f},  {&ease, 0.75f, 0.84375f},
        {&ease, 1.0f, 1.0f}, {&ease, -3.0f, 0.0f},     {&ease, 7.0f, 1.0f},  {&line, 0.5f, 2.5f},
        {&line, 1.5f, 7.5f}, {&line, -1.0f, 0.0f},     {&line, 2.5f, 10.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.want, 1e-5f)
            << (c.curve == &ease ? "ease " : "line ") << c.time;
    // Eased: slow at both ends, fastest in the middle.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f * 0.5f);
    EXPECT_GT(ease.Evaluate(0.9f), 1.0f - 0.1f * 0.5f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrderAndTheirTangentsShapeTheSpan) {
    AnimationCurve curve;
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f) << "no keys";
    curve.AddKey({2.0f, 4.0f, 0.0f, 0.0f});
    EXPECT_EQ(curve.Evaluate(-1.0f), 4.0f) << "a single key";
    EXPECT_EQ(curve.Evaluate(9.0f), 4.0f) << "a single key";
    EXPECT_EQ(curve.AddKey({0.0f, 0.0f, 1.0f, 1.0f}), 0) << "an earlier key goes first";
    EXPECT_EQ(curve.AddKey({1.0f, 3.0f, 0.0f, 0.0f}), 1);
    EXPECT_NEAR(curve.Evaluate(1.0f), 3.0f, 1e-6f);
    // Leaving (0, 0) with slope 1 towards a flat (1, 3): 0.5*h10 + 3*h01 at s = 0.5.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.125f + 1.5f, 1e-5f);
    // Both neighbours, (1, 3) and (2, 4), are flat, so the midpoint is their plain average.
    EXPECT_NEAR(curve.Evaluate(1.5f), 3.5f, 1e-5f);
}

}  // namespace
