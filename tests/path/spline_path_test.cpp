// Spline paths (the curve through the points, the arc-length table) and the follower that drives a
// car along one at a constant speed of game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/path/SplineFollower.h"
#include "platform/path/SplinePath.h"

namespace {

float Gap(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b);
}

// A road with a long straight, a tight bend and unevenly spaced points: where a curve parameter
// would run fastest and slowest.
const std::vector<glm::vec3> kRoad = {{0, 0, 0}, {20, 0, 0}, {22, 0, 1}, {22, 0, 4}, {18, 0, 10}, {0, 0, 12}};

std::vector<glm::vec3> Circle(float radius, int count) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < count; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
        out.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
    }
    return out;
}

class PathTest : public ::testing::Test {
protected:
    SplinePath& Path(const std::vector<glm::vec3>& points, bool closed = false) {
        auto& p = CreateGameObject("Path").AddComponent<SplinePath>();
        p.closed = closed;
        p.SetPoints(points);
        return p;
    }
    SplineFollower& Car(SplinePath& path, float speed, bool startOnItsOwn = true) {
        GameObject& car = CreateGameObject("Car");
        auto& f = car.AddComponent<SplineFollower>();
        f.path = &path;
        f.speed = speed;
        f.startOnItsOwn = startOnItsOwn;
        return f;
    }
    void Frames(int n) { rt.RunFrames(n, 1.0f / 60.0f); }

    Runtime rt;
};

// ---------------------------------------------------------------- the curve and its table

TEST_F(PathTest, DistancesAlongTheCurveAreItsArcLength) {
    // Straight: distance is position.
    SplinePath& line = Path({{0, 0, 0}, {4, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(line.length(), 10.0f, 1e-3f);
    EXPECT_NEAR(Gap(line.PointAt(3.0f), {3, 0, 0}), 0.0f, 0.01f);
    EXPECT_NEAR(Gap(line.PointAt(7.5f), {7.5f, 0, 0}), 0.0f, 0.01f);

    // A closed circle of 16 points: the length of the circle, every point on it, and equal distances
    // along it cover equal arcs, whichever way the points fall.
    SplinePath& ring = Path(Circle(5.0f, 16), true);
    const float around = glm::two_pi<float>() * 5.0f;
    EXPECT_NEAR(ring.length(), around, around * 0.002f);
    for (float d = 0.0f; d < ring.length(); d += 0.37f) {
        const glm::vec3 p = ring.PointAt(d);
        EXPECT_NEAR(glm::length(p), 5.0f, 0.01f) << "at " << d;
        EXPECT_NEAR(Gap(p, ring.PointAt(d + 0.5f)), 0.5f, 0.005f) << "at " << d;
    }
    // Round and round.
    EXPECT_NEAR(Gap(ring.PointAt(ring.length() + 2.0f), ring.PointAt(2.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(Gap(ring.PointAt(-2.0f), ring.PointAt(ring.length() - 2.0f)), 0.0f, 1e-3f);

    // The uneven road: sampled at small steps of distance, every step covers the same length of road.
    SplinePath& road = Path(kRoad);
    const float h = 0.05f;
    float shortest = 1e9f, longest = 0.0f;
    for (float d = 0.0f; d + h <= road.length(); d += h) {
        const float step = Gap(road.PointAt(d), road.PointAt(d + h));
        shortest = std::min(shortest, step);
        longest = std::max(longest, step);
    }
    EXPECT_GT(shortest, h * 0.98f);
    EXPECT_LT(longest, h * 1.001f);
}

TEST_F(PathTest, TheCurvePassesThroughItsPointsAndStopsAtTheEndsOfAnOpenPath) {
    SplinePath& road = Path(kRoad);
    for (const glm::vec3& point : kRoad) {
        float nearest = 1e9f;
        for (float d = 0.0f; d <= road.length(); d += 0.01f)
            nearest = std::min(nearest, Gap(road.PointAt(d), point));
        EXPECT_LT(nearest, 0.01f) << point.x << " " << point.z;
    }
    EXPECT_EQ(road.PointAt(0.0f), kRoad.front());
    EXPECT_NEAR(Gap(road.PointAt(road.length()), kRoad.back()), 0.0f, 1e-4f);
    EXPECT_EQ(road.PointAt(-3.0f), road.PointAt(0.0f));
    EXPECT_EQ(road.PointAt(road.length() + 3.0f), road.PointAt(road.length()));

    // The tangent is the unit direction the curve runs in.
    for (float d = 0.5f; d < road.length() - 0.5f; d += 0.9f) {
        const glm::vec3 t = road.TangentAt(d);
        const glm::vec3 ahead = glm::normalize(road.PointAt(d + 0.01f) - road.PointAt(d - 0.01f));
        EXPECT_NEAR(glm::length(t), 1.0f, 1e-4f);
        EXPECT_GT(glm::dot(t, ahead), 0.999f) << "at " << d;
    }
    // Leaving the first point toward the second, arriving at the last from the one before.
    EXPECT_GT(glm::dot(road.TangentAt(0.0f), glm::vec3(1, 0, 0)), 0.999f);
    EXPECT_GT(glm::dot(road.TangentAt(road.length()), glm::normalize(kRoad[5] - kRoad[4])), 0.999f);
}

TEST_F(PathTest, ControlPointsComeFromTheChildrenUnlessListed) {
    GameObject& markers = CreateGameObject("Markers");
    markers.transform().SetPosition({0, 0, 5});
    for (float x : {0.0f, 3.0f, 6.0f}) {
        GameObject& m = CreateGameObject("Marker", &markers.transform());
        m.transform().localPosition = {x, 0, 0};
    }
    auto& path = markers.AddComponent<SplinePath>();
    EXPECT_NEAR(path.length(), 6.0f, 1e-3f);
    EXPECT_NEAR(Gap(path.PointAt(1.0f), {1, 0, 5}), 0.0f, 0.01f) << "world positions of the markers";

    // Fixed until rebuilt.
    markers.transform().GetChild(2)->localPosition = {12, 0, 0};
    EXPECT_NEAR(path.length(), 6.0f, 1e-3f);
    path.Rebuild();
    EXPECT_NEAR(path.length(), 12.0f, 1e-3f);

    // A list wins over the children.
    path.SetPoints({{0, 0, 0}, {0, 2, 0}});
    EXPECT_NEAR(path.length(), 2.0f, 1e-3f);
}

TEST_F(PathTest, PathsOfFewerThanTwoPointsStayPut) {
    auto& none = CreateGameObject("Empty").AddComponent<SplinePath>();
    none.transform().SetPosition({1, 2, 3});
    EXPECT_EQ(none.length(), 0.0f);
    EXPECT_EQ(none.PointAt(4.0f), glm::vec3(1, 2, 3));
    EXPECT_EQ(none.TangentAt(4.0f), glm::vec3(0.0f));

    SplinePath& one = Path({{5, 0, 5}});
    EXPECT_EQ(one.length(), 0.0f);
    EXPECT_EQ(one.PointAt(4.0f), glm::vec3(5, 0, 5));

    // Two points in one place: a follower arrives at once, and nothing turns to NaN.
    SplinePath& same = Path({{5, 0, 5}, {5, 0, 5}});
    SplineFollower& car = Car(same, 3.0f);
    int ended = 0;
    car.reachedEnd.AddListener([&] { ++ended; });
    Frames(3);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(car.transform().position(), glm::vec3(5, 0, 5));
    const glm::quat q = car.transform().rotation();
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.w));
}

// ---------------------------------------------------------------- the follower

TEST_F(PathTest, AFollowerDrivesAtItsSpeedOfGameTimeFacingTheRoad) {
    SplinePath& road = Path(kRoad);
    SplineFollower& car = Car(road, 4.0f);
    Frames(1);  // starts on its own in its first frame
    ASSERT_TRUE(car.isRunning());
    const float dt = 1.0f / 60.0f;
    glm::vec3 last = car.transform().position();
    float shortest = 1e9f, longest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        const glm::vec3 now = car.transform().position();
        shortest = std::min(shortest, Gap(now, last));
        longest = std::max(longest, Gap(now, last));
        EXPECT_GT(glm::dot(car.transform().forward(), road.TangentAt(car.distance())), 0.9999f);
        last = now;
    }
    // Through the bend as on the straight (a chord of the bend is a little shorter than its arc).
    EXPECT_GT(shortest, 4.0f * dt * 0.98f);
    EXPECT_LT(longest, 4.0f * dt * 1.005f);
    EXPECT_NEAR(car.distance(), 4.0f * dt * 301, 1e-3f);

    // Slowed with the game clock, stopped by a stopped one.
    Time::SetTimeScale(0.5f);
    float before = car.distance();
    Frames(60);
    EXPECT_NEAR(car.distance() - before, 2.0f, 1e-3f);
    Time::SetTimeScale(0.0f);
    before = car.distance();
    Frames(60);
    EXPECT_EQ(car.distance(), before);
    Time::SetTimeScale(1.0f);
}

TEST_F(PathTest, APausedFollowerWaitsWhereItIsUntilResumed) {
    SplinePath& road = Path(kRoad);
    SplineFollower& car = Car(road, 4.0f);
    Frames(30);
    car.Pause();
    EXPECT_TRUE(car.isPaused());
    const glm::vec3 stopped = car.transform().position();
    const float at = car.distance();
    Frames(120);
    EXPECT_EQ(car.transform().position(), stopped);
    car.Pause();  // a second hold changes nothing; one resume undoes both
    car.Resume();
    EXPECT_TRUE(car.isRunning());
    Frames(15);
    EXPECT_NEAR(car.distance(), at + 1.0f, 1e-3f) << "goes on from where it stopped";
    car.Resume();  // nothing to resume
    EXPECT_TRUE(car.isRunning());

    // Caught by a trigger in the frame it was made in, before its first frame: it waits at the start.
    SplineFollower& late = Car(road, 4.0f);
    late.Pause();
    Frames(30);
    EXPECT_TRUE(late.isPaused());
    EXPECT_EQ(late.distance(), 0.0f);
    late.Resume();
    Frames(15);
    EXPECT_NEAR(late.distance(), 1.0f, 1e-3f);

    // A stopped follower does not set off when resumed.
    SplineFollower& parked = Car(road, 4.0f, false);
    Frames(2);
    parked.Resume();
    Frames(10);
    EXPECT_FALSE(parked.isRunning());
    EXPECT_EQ(parked.distance(), 0.0f);
}

TEST_F(PathTest, TheEndOfAnOpenPathIsReachedOncePerRunAndAClosedOneHasNone) {
    SplinePath& road = Path(kRoad);
    SplineFollower& car = Car(road, 30.0f);
    int ended = 0;
    car.reachedEnd.AddListener([&] { ++ended; });
    Frames(240);  // long past the end
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(car.isRunning());
    EXPECT_NEAR(Gap(car.transform().position(), kRoad.back()), 0.0f, 1e-4f);
    EXPECT_EQ(car.distance(), road.length());

    car.StartFollowing();
    EXPECT_EQ(car.transform().position(), kRoad.front()) << "back at the beginning at once";
    Frames(240);
    EXPECT_EQ(ended, 2);

    // A listener may send it on along another path at once.
    SplinePath& ring = Path(Circle(5.0f, 12), true);
    car.reachedEnd.AddListener([&] {
        if (car.path.get() == &road) car.SetPath(ring);
    });
    car.StartFollowing();
    Frames(240);
    EXPECT_EQ(ended, 3);
    EXPECT_TRUE(car.isRunning()) << "round the ring for ever";
    EXPECT_EQ(car.path.get(), &ring);
    EXPECT_LT(car.distance(), ring.length());
}

TEST_F(PathTest, ANewPathStartsFromItsBeginningOrAtTheSameDistance) {
    SplinePath& road = Path(kRoad);
    SplinePath& lane = Path({{0, 0, -3}, {30, 0, -3}});
    SplineFollower& car = Car(road, 6.0f);
    Frames(60);
    car.Pause();

    car.SetPath(lane);
    EXPECT_TRUE(car.isRunning()) << "a new path sets it going, paused or not";
    EXPECT_EQ(car.distance(), 0.0f);
    EXPECT_EQ(car.transform().position(), glm::vec3(0, 0, -3));
    Frames(60);
    const float along = car.distance();
    EXPECT_NEAR(along, 6.0f, 1e-3f);

    car.SetPath(road, SplineFollower::From::SameDistance);
    EXPECT_EQ(car.distance(), along);
    EXPECT_NEAR(Gap(car.transform().position(), road.PointAt(along)), 0.0f, 1e-5f);

    // A path given before its first frame is the one it starts along, whatever its template said.
    SplineFollower& spawned = Car(road, 6.0f);
    spawned.SetPath(lane);
    spawned.transform().SetPosition({0, 0, -3});
    Frames(10);
    EXPECT_EQ(spawned.path.get(), &lane);
    EXPECT_NEAR(spawned.distance(), 1.0f, 1e-3f);
}

// Followers shown, hidden or destroyed by an end-of-path listener while the paths' phase runs.
TEST_F(PathTest, ListenersMayAddAndRemoveFollowersDuringTheStep) {
    SplinePath& shortRoad = Path({{0, 0, 0}, {0.05f, 0, 0}});
    SplinePath& road = Path(kRoad);
    SplineFollower& first = Car(shortRoad, 6.0f);
    SplineFollower& second = Car(road, 6.0f);
    SplineFollower* added = nullptr;
    first.reachedEnd.AddListener([&] {
        Destroy(second.gameObject());
        second.gameObject().SetActive(false);
        added = &Car(road, 6.0f);
    });
    Frames(5);
    ASSERT_NE(added, nullptr);
    EXPECT_GT(added->distance(), 0.0f);
    EXPECT_EQ(rt.registry<SplineFollower>().size(), 2u);
}

}  // namespace
