#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>

namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(12345); }
    void TearDown() override { Random::ClearScript(); }

    // Mixes every kind of draw so a sequence check covers all of them.
    static std::vector<double> Draws(int count) {
        std::vector<double> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(Random::Range(-1000, 1000));
            out.push_back(Random::Range(-2.5f, 7.5f));
            out.push_back(Random::value());
        }
        return out;
    }
};

TEST_F(RandomTest, SameSeedGivesSameSequence) {
    Random::InitState(99);
    const std::vector<double> first = Draws(100);
    Random::InitState(99);
    EXPECT_EQ(Draws(100), first);

    // Neighbouring seeds must not give shifted or overlapping copies of one stream.
    Random::InitState(100);
    const std::vector<double> next = Draws(100);
    EXPECT_NE(next, first);
    EXPECT_NE(std::vector<double>(next.begin(), next.end() - 3),
              std::vector<double>(first.begin() + 3, first.end()));
}

// Recorded replays and scenario files depend on these exact draws on every compiler and standard
// library. If the generator is changed on purpose, recordings made before the change stop matching.
TEST_F(RandomTest, SequenceIsPinnedAcrossPlatforms) {
    Random::InitState(2024);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i)
        ints.push_back(Random::Range(0, 1000000));
    EXPECT_EQ(ints, (std::vector<int>{878924, 742526, 312287, 965019, 886030, 85802}));
    EXPECT_EQ(Random::value(), 0.168502882f);
}

struct IntCase {
    int min;
    int max;
};

class RandomIntRange : public RandomTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(RandomIntRange, StaysInHalfOpenRange) {
    const auto [min, max] = GetParam();
    std::set<int> seen;
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 20000; ++i) {
        const int drawn = Random::Range(min, max);
        if (max <= min) {
            ASSERT_EQ(drawn, min);
            continue;
        }
        ASSERT_GE(drawn, min);
        ASSERT_LT(drawn, max);
        negative |= drawn < 0;
        positive |= drawn > 0;
        if (seen.size() < 64) seen.insert(drawn);
    }
    const long long span = static_cast<long long>(max) - min;
    if (span > 0 && span <= 16) {
        EXPECT_EQ(static_cast<long long>(seen.size()), span) << "every value comes up";
    }
    if (min < -1000 && max > 1000) {
        EXPECT_TRUE(negative && positive) << "both halves of a wide range come up";
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         ::testing::Values(IntCase{0, 10}, IntCase{-5, 5}, IntCase{7, 8}, IntCase{5, 5},
                                           IntCase{9, 3}, IntCase{INT_MIN, INT_MIN + 3},
                                           IntCase{INT_MAX - 2, INT_MAX}, IntCase{INT_MIN, INT_MAX},
                                           IntCase{-1, INT_MAX}));

TEST_F(RandomTest, FloatRangeStaysWithinInclusiveBounds) {
    struct Case {
        float min, max;
    };
    for (const Case c : {Case{0.f, 1.f}, Case{-3.5f, 2.25f}, Case{1.f, std::nextafter(1.f, 2.f)},
                         Case{-FLT_MAX, FLT_MAX}, Case{2.f, 2.f}, Case{3.f, 1.f}}) {
        SCOPED_TRACE(::testing::Message() << c.min << " .. " << c.max);
        for (int i = 0; i < 5000; ++i) {
            const float drawn = Random::Range(c.min, c.max);
            if (c.max <= c.min) {
                ASSERT_EQ(drawn, c.min);
                continue;
            }
            ASSERT_TRUE(std::isfinite(drawn));
            ASSERT_GE(drawn, c.min);
            ASSERT_LE(drawn, c.max);
        }
    }
}

// Catches a bad bits-to-float mapping (only low bits used, wrong scale) that a bounds check misses.
TEST_F(RandomTest, ValueCoversTheUnitIntervalEvenly) {
    std::array<int, 10> buckets{};
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const float drawn = Random::value();
        ASSERT_GE(drawn, 0.f);
        ASSERT_LE(drawn, 1.f);
        ++buckets[std::min(9, static_cast<int>(drawn * 10))];
    }
    for (const int count : buckets) {
        EXPECT_GT(count, kDraws / 10 * 9 / 10);
        EXPECT_LT(count, kDraws / 10 * 11 / 10);
    }
}

TEST_F(RandomTest, ScriptedDrawsComeFirstInOrderThenTheGeneratorResumes) {
    Random::InitState(7);
    const std::vector<double> unscripted = Draws(5);

    Random::InitState(7);
    Random::Script({0.25, 3.9, -2.7, 42.0, 0.5});
    EXPECT_EQ(Random::value(), 0.25f);
    EXPECT_EQ(Random::ScriptRemaining(), 4u);
    EXPECT_EQ(Random::Range(0, 10), 3);   // truncated
    EXPECT_EQ(Random::Range(0, 10), -2);  // toward zero, and not clamped into the range
    EXPECT_EQ(Random::Range(5, 5), 42);   // taken even when the range is empty
    EXPECT_EQ(Random::Range(0.f, 1.f), 0.5f);
    EXPECT_EQ(Random::ScriptRemaining(), 0u);

    // Scripting a few draws must not shift the draws that follow.
    EXPECT_EQ(Draws(5), unscripted);
}

TEST_F(RandomTest, ClearScriptDropsTheRest) {
    Random::InitState(7);
    const std::vector<double> unscripted = Draws(2);

    Random::InitState(7);
    Random::Script({0.1, 0.2, 0.3});
    EXPECT_EQ(Random::value(), 0.1f);
    Random::ClearScript();
    EXPECT_EQ(Random::ScriptRemaining(), 0u);
    EXPECT_EQ(Draws(2), unscripted);
}

}  // namespace
