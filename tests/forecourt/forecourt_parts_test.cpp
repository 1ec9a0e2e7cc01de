// The forecourt's parts on their own, on a bare runtime: the spawn schedules and limits, the wheels,
// the pump's and the gauge's needles, the nozzle's travel, the hose's curve, winch and spring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/PrefKeys.h"
#include "forecourt/BezierCurve.h"
#include "forecourt/CarSpawningSystem.h"
#include "forecourt/CarTyresRotate.h"
#include "forecourt/FuelTypes.h"
#include "forecourt/Line.h"
#include "forecourt/LitreMeter.h"
#include "forecourt/RoadCarsSpawner.h"
#include "forecourt/Slerper.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/path/SplineFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/render/LineRenderer.h"

namespace {

// One simulated frame. The spawn times below are checked to 0.05 s, which is three of these
// frames, because a timer can fire no earlier than the first frame at or past its due time.
constexpr float kStep = 1.0f / 60.0f;

// Each test gets its own runtime, while Prefs, Random's script and the captured log are reached
// through static calls and so would carry over from one test to the next. SetUp therefore empties
// them before anything is created. A test that needs a finished tutorial or a level writes those
// prefs before it adds the spawner.
class ForecourtParts : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Reset();
        Debug::SetConsoleEcho(false);
        Debug::ClearCaptured();
        Random::ClearScript();
        rt.RegisterScene("Empty", [](Scene&) {});
        rt.LoadSceneNow("Empty");
    }
    // Drops draws a test left unused, so that they do not feed the next user of Random.
    void TearDown() override { Random::ClearScript(); }

    // A template that only makes a named, empty object (and counts how many were made).
    Template Marker(const char* name) {
        // The lambda holds the fixture's address and the name as a bare pointer, so the template
        // must not be used after the fixture is gone and the name should be a literal. Each build
        // logs the game time, which lets tests measure the gaps between spawns.
        return Template{name, [this, name](Scene& s) -> GameObject& {
                            ++made;
                            madeAt.push_back(rt.time);
                            return s.CreateObject(name);
                        }};
    }

    Runtime rt;
    int made = 0;
    std::vector<double> madeAt;
};

TEST_F(ForecourtParts, TheCarLimitFollowsTheLevelAsThresholds) {
    struct Row {
        int level, limit;
    };
    // Both sides of each step are covered: 3 and 4 for the change from 2 to 4, 5 and 6 for the
    // change from 4 to 6. Level 30 shows that the limit grows no further.
    for (const Row r :
         {Row{0, 2}, Row{1, 2}, Row{3, 2}, Row{4, 4}, Row{5, 4}, Row{6, 6}, Row{7, 6}, Row{30, 6}})
        EXPECT_EQ(CarSpawningSystem::LimitForLevel(r.level), r.limit) << "level " << r.level;
}

TEST_F(ForecourtParts, CarsComeAt15sThenEvery40sUpToOneAboveTheLimit) {
    Prefs::SetInt(PrefKey::kTutorialFinish, 1);
    Prefs::SetInt(PrefKey::kLevelXp, 5);  // a game resumed at level 5 keeps the limit of level 4
    auto& spawner = CreateGameObject("Spawner").AddComponent<CarSpawningSystem>();
    spawner.spawnees.push_back(Marker("Car"));
    rt.RunGameSeconds(14.9, kStep);
    EXPECT_EQ(made, 0);
    rt.RunGameSeconds(0.2, kStep);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(spawner.amountOfcars, 4);
    // This brings the clock to 215.1 s. Calls at 15, 55, 95, 135 and 175 s each make a car; the
    // one at 215 s finds a count of 5 against a limit of 4 and is refused. A count equal to the
    // limit still passes, hence one car above it.
    rt.RunGameSeconds(40.0 * 5, kStep);
    // Spawns at counts 0..4; the refusal at 5 writes only the count.
    EXPECT_EQ(made, 5);
    EXPECT_TRUE(Debug::CapturedContains("5"));
    ASSERT_GE(madeAt.size(), 3u);
    EXPECT_NEAR(madeAt[1] - madeAt[0], 40.0, 0.05);
    EXPECT_FALSE(spawner.OneTimeCar);
}

// With no stored flag the tutorial counts as running. The calls due at 55 and 95 s make nothing,
// because the car of 15 s has raised OneTimeCar.
TEST_F(ForecourtParts, TheTutorialSendsASingleCarAndTheRushScheduleRunsBeside) {
    auto& spawner = CreateGameObject("Spawner").AddComponent<CarSpawningSystem>();
    spawner.spawnees.push_back(Marker("Car"));
    rt.RunGameSeconds(100.0, kStep);
    EXPECT_EQ(made, 1);
    EXPECT_NEAR(madeAt[0], 15.0, 0.05);
    EXPECT_TRUE(spawner.OneTimeCar);
    EXPECT_EQ(spawner.amountOfcars, 1);

    // Once the tutorial is over: the second schedule, 2 s then every 3 s.
    Prefs::SetInt(PrefKey::kTutorialFinish, 1);
    // Done by hand here, as no TutorialManager exists in this scene: the flag would hold back
    // further cars, and zeroing the count leaves room under the limit for the two that follow.
    spawner.OneTimeCar = false;
    spawner.count = 0;
    // Called at 100 s, so the rush cars fall at 102 and 105 s. The first schedule is next due at
    // 135 s, which keeps it out of these counts.
    spawner.SpawnCars();
    rt.RunGameSeconds(1.9, kStep);
    EXPECT_EQ(made, 1);
    rt.RunGameSeconds(0.2, kStep);
    EXPECT_EQ(made, 2);
    rt.RunGameSeconds(3.0, kStep);
    EXPECT_EQ(made, 3);
}

// A tutorial car waved on unserved leaves the tutorial without a car to serve: once it is gone, the next
// call sends one more (and only one), while a car still on its way out holds the next call back.
TEST_F(ForecourtParts, TheTutorialsCarGoneUnservedBringsOneMoreAtTheNextCall) {
    auto& spawner = CreateGameObject("Spawner").AddComponent<CarSpawningSystem>();
    spawner.spawnees.push_back(Marker("Car"));
    // Stops between the calls at 55 and 95 s, so the car can be sent off just before a call comes.
    rt.RunGameSeconds(93.0, kStep);
    ASSERT_EQ(made, 1);
    // At the road's end: the count drops at once, the car goes 3 s later, after the call at 95 s.
    spawner.MinusCount();
    // The car disappears at 96 s, one second after the call at 95 s. MinusCount has already
    // lowered the count by then, so it is the car's continued existence that holds that call back,
    // not the limit.
    Destroy(*spawner.lastCar(), 3.0f);
    rt.RunGameSeconds(40.0, kStep);
    EXPECT_EQ(made, 1) << "the call at 95 s came while the car was still there";
    rt.RunGameSeconds(4.0, kStep);
    ASSERT_EQ(made, 2);
    EXPECT_NEAR(madeAt[1], 135.0, 0.05);
    EXPECT_TRUE(spawner.OneTimeCar);
    // Runs to 257 s, past the calls at 175, 215 and 255 s, which the replacement car blocks in
    // turn.
    rt.RunGameSeconds(120.0, kStep);
    EXPECT_EQ(made, 2) << "still a single car at a time";
}

// The two schedules can come due in the same frame: the second call finds the first car still on the
// spawn point and sends none, so no two cars are ever made one inside the other.
TEST_F(ForecourtParts, NoCarIsMadeWhileTheLastOneStillStandsOnTheSpawnPoint) {
    Prefs::SetInt(PrefKey::kTutorialFinish, 1);
    // Level 6 allows six cars, so a refusal in this test comes from the clearance and not from the
    // count.
    Prefs::SetInt(PrefKey::kLevelXp, 6);
    auto& spawner = CreateGameObject("Spawner").AddComponent<CarSpawningSystem>();
    spawner.spawnees.push_back(Marker("Car"));
    GameObject& point = CreateGameObject("SpawnPoint");
    point.transform().SetPosition({40.0f, 0.0f, -20.0f});
    // The clearance applies once a spawn point is set. The schedule tests above set none, and
    // their cars are made although the earlier ones never move.
    spawner.spawnPoint = point.transform();
    // Lets the spawner start, well before its first scheduled call at 15 s, so that the direct
    // calls below are the sole source of cars.
    rt.RunGameSeconds(0.1, kStep);
    spawner.RandomSpawner();
    spawner.RandomSpawner();
    EXPECT_EQ(made, 1);
    // Half a unit inside the clearance, then half a unit outside it, pins the distance from both
    // sides.
    spawner.lastCar()->transform().SetPosition(
        {40.0f, 0.0f, -20.0f + CarSpawningSystem::kSpawnClearance - 0.5f});
    spawner.RandomSpawner();
    EXPECT_EQ(made, 1) << "the car has not yet moved off the spawn point";
    spawner.lastCar()->transform().SetPosition(
        {40.0f, 0.0f, -20.0f + CarSpawningSystem::kSpawnClearance + 0.5f});
    spawner.RandomSpawner();
    EXPECT_EQ(made, 2);
    // Refused calls leave the count alone: four calls, two cars, count 2.
    EXPECT_EQ(spawner.count, 2);
}

TEST_F(ForecourtParts, EmptyTemplateListsSpawnNothing) {
    Prefs::SetInt(PrefKey::kTutorialFinish, 1);
    auto& o = CreateGameObject("Spawner");
    auto& cars = o.AddComponent<CarSpawningSystem>();
    o.AddComponent<RoadCarsSpawner>();
    // Long enough for the car calls at 15 and 55 s and several traffic calls to meet an empty
    // list. The count rises with a car made, not with a call.
    rt.RunGameSeconds(60.0, kStep);
    EXPECT_EQ(cars.count, 0);
}

TEST_F(ForecourtParts, AWeakInstanceIsTakenOverByTheNextScenesSpawner) {
    GameObject& first = CreateGameObject("Spawner");
    first.AddComponent<CarSpawningSystem>();
    rt.Step(kStep);
    ASSERT_EQ(CarSpawningSystem::Instance.get(), first.GetComponent<CarSpawningSystem>());
    CarSpawningSystem& second = CreateGameObject("Spawner2").AddComponent<CarSpawningSystem>();
    rt.Step(kStep);
    EXPECT_EQ(CarSpawningSystem::Instance.get(), first.GetComponent<CarSpawningSystem>())
        << "the first one wins";
    Destroy(first);
    rt.Step(kStep);
    // The second spawner started while the place was taken and does not claim it later, so once
    // the first is destroyed the next one to start gets it.
    CarSpawningSystem& third = CreateGameObject("Spawner3").AddComponent<CarSpawningSystem>();
    rt.Step(kStep);
    EXPECT_EQ(CarSpawningSystem::Instance.get(), &third);
    (void)second;
}

TEST_F(ForecourtParts, TrafficComesAt5sThenEvery10sOnEitherRoad) {
    GameObject& p1 = CreateGameObject("RoadPath1");
    p1.AddComponent<SplinePath>().SetPoints({{0, 0, 0}, {100, 0, 0}});
    GameObject& p2 = CreateGameObject("RoadPath2");
    p2.AddComponent<SplinePath>().SetPoints({{100, 0, 5}, {0, 0, 5}});
    auto& traffic = CreateGameObject("Traffic").AddComponent<RoadCarsSpawner>();
    traffic.roadPath1 = p1.GetComponent<SplinePath>();
    traffic.roadPath2 = p2.GetComponent<SplinePath>();
    std::vector<SplineFollower*> followers;
    traffic.spawnees.push_back(Template{"Passer", [&](Scene& s) -> GameObject& {
                                            GameObject& car = s.CreateObject("Passer");
                                            auto& f = car.AddComponent<SplineFollower>();
                                            // With the follower's own start switched off, the
                                            // isRunning check at the end shows that the spawner
                                            // set it going.
                                            f.startOnItsOwn = false;
                                            followers.push_back(&f);
                                            madeAt.push_back(rt.time);
                                            return car;
                                        }});
    // Coin tosses then template picks: road 1, exactly one half (none), road 2.
    Random::Script({0.2, 0, 0.5, 0, 0.9, 0});
    // The calls fall at 5, 15, 25 and 35 s. Each takes a toss and a pick, even when the toss sends
    // no car, so the three pairs serve the first three calls. The fourth lies beyond the script:
    // it adds the third car, whose road is left unchecked.
    rt.RunGameSeconds(4.9, kStep);
    EXPECT_TRUE(followers.empty());
    rt.RunGameSeconds(30.2, kStep);
    ASSERT_EQ(followers.size(), 3u);
    EXPECT_NEAR(madeAt[0], 5.0, 0.05);
    EXPECT_NEAR(madeAt[1], 25.0, 0.05);
    EXPECT_EQ(followers[0]->path.get(), p1.GetComponent<SplinePath>());
    EXPECT_EQ(followers[1]->path.get(), p2.GetComponent<SplinePath>());
    EXPECT_TRUE(followers[1]->isRunning());
}

TEST_F(ForecourtParts, WheelsTurnThirtyTimesInHalfASecondAndNotWhileSwitchedOff) {
    GameObject& car = CreateGameObject("Car");
    for (int i = 0; i < 4; ++i)
        CreateGameObject("Wheel" + std::to_string(i), &car.transform());
    GameObject& body = CreateGameObject("Body", &car.transform());
    auto& spin = car.AddComponent<CarTyresRotate>();
    // Half a second in steps of 1/48 s (7.5 degrees short of a whole turn at a time).
    rt.timeScale = 1.0f;
    double turned = 0.0;
    // A step of no length lets the new component start before the first pose is read.
    rt.Step(0.0f);
    for (int i = 0; i < 24; ++i) {
        const glm::quat before = car.transform().GetChild(0)->localRotation;
        rt.Step(1.0f / 48.0f);
        const glm::quat after = car.transform().GetChild(0)->localRotation;
        const double a = glm::degrees(glm::angle(glm::inverse(before) * after));
        // The angle between two quaternions may come out as 90 or as 270 degrees for the same
        // quarter turn, depending on their signs; taking the smaller makes both read 90.
        turned += std::min(a, 360.0 - a);
    }
    // Each step turns 450 degrees: one whole turn and a quarter, which the pose shows as 90.
    EXPECT_NEAR(turned, 24 * 90.0, 0.5);
    // The poses cannot tell 450 degrees from 90, so the whole turns are checked on the constant:
    // 21600 degrees a second for half a second is 10800, or 30 turns.
    EXPECT_NEAR(CarTyresRotate::kDegreesPerSecond * 0.5f / 360.0f, 30.0f, 1e-4f);
    EXPECT_EQ(body.transform().localRotation, glm::quat(1, 0, 0, 0)) << "only the first four children turn";
    spin.SetEnabled(false);
    const glm::quat stopped = car.transform().GetChild(1)->localRotation;
    rt.Step(1.0f / 48.0f);
    EXPECT_EQ(car.transform().GetChild(1)->localRotation, stopped);
}

TEST_F(ForecourtParts, NeedlesShareTheScaleOf168DegreesAt0To98BelowAt80) {
    // Both components stand on the stack with no game object, so the functions called here must
    // not depend on having one.
    LitreMeter meter;
    FuelTypes pump;
    struct Row {
        float litres, angle;
    };
    // The scale is linear, 266 degrees over 80 litres or 3.325 a litre: 20 litres gives 168 - 66.5
    // = 101.5.
    for (const Row r : {Row{0, 168}, Row{20, 101.5f}, Row{25, 84.875f}, Row{80, -98}}) {
        EXPECT_NEAR(meter.DemandAngle(r.litres), r.angle, 1e-4f) << r.litres;
        EXPECT_NEAR(pump.NeedleAngle(r.litres), r.angle, 1e-3f) << r.litres;
    }
    // Unclamped, 95 litres would read about -147.9.
    EXPECT_NEAR(pump.NeedleAngle(95), -98, 1e-4f) << "the pump's needle stops at full scale";
    GameObject& n = CreateGameObject("Needle");
    meter.customerNeedle = n.transform();
    meter.CustomerDemand(25);
    EXPECT_NEAR(Transform::ToEuler(n.transform().localRotation).z, 84.875f, 1e-3f);
}

TEST_F(ForecourtParts, TheNozzleTravelsIntoTheFillerIn2sAndEndsWithinAMillimetre) {
    GameObject& filler = CreateGameObject("Filler");
    filler.transform().SetPosition({-7.4f, 0.95f, -4.1f});
    filler.transform().SetRotation(Transform::Euler({0, 90, 0}));
    GameObject& nozzle = CreateGameObject("Nozzle");
    nozzle.transform().SetPosition({-6.6f, 1.5f, -2.8f});
    auto& travel = nozzle.AddComponent<Slerper>();
    rt.Step(kStep);
    travel.setTransform(filler.transform());
    int frames = 0;
    // The frame cap turns a travel that never ends into a failed count instead of a hang.
    while (travel.travelling() && frames < 1000) {
        rt.Step(kStep);
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 1);
    EXPECT_LT(glm::distance(nozzle.transform().position(), filler.transform().position()), 1e-3f);
    EXPECT_LT(glm::angle(nozzle.transform().rotation() * glm::inverse(filler.transform().rotation())), 1e-3f);
}

TEST_F(ForecourtParts, TheSphericalBlendNeverGivesNaN) {
    struct Row {
        glm::vec3 a, b;
    };
    // The rows reach the places where a spherical blend divides by zero: a zero length has no
    // direction, and equal or opposite directions make the sine of the angle between them zero.
    // The last row is an ordinary right angle.
    for (const Row r : {Row{{0, 0, 0}, {1, 2, 3}}, Row{{1, 0, 0}, {-2, 0, 0}}, Row{{1, 1, 1}, {1, 1, 1}},
                        Row{{0, 0, 0}, {0, 0, 0}}, Row{{3, 0, 0}, {0, 4, 0}}})
        for (float t : {0.0f, 0.3f, 0.999f}) {
            const glm::vec3 p = Slerper::SlerpPositions(r.a, r.b, t);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    // Along the great arc, the length blended linearly.
    const glm::vec3 mid = Slerper::SlerpPositions({3, 0, 0}, {0, 4, 0}, 0.5f);
    EXPECT_NEAR(glm::length(mid), 3.5f, 1e-4f);
    EXPECT_NEAR(mid.x, mid.y, 1e-4f);
}

TEST_F(ForecourtParts, TheRopeIsElevenPointsFromAnchorToLoadExactly) {
    std::vector<glm::vec3> points;
    const glm::vec3 A{1.1f, 2.3f, -0.7f}, D{-3.3f, 0.4f, 5.9f};
    BezierCurve::GetBezierCurve(A, A + glm::vec3(0, -1, 0), D + glm::vec3(0, 2, 0), D, points);
    ASSERT_EQ(points.size(), 11u);
    // Compared exactly, so rounding in the curve's weights must not shift either end of the rope.
    EXPECT_EQ(points.front(), A);
    EXPECT_EQ(points.back(), D);
    // Reuses the filled vector: still 11 points means the call replaces the old ones instead of
    // adding to them. With all four control points equal, each sample must stay on that point.
    BezierCurve::GetBezierCurve(A, A, A, A, points);
    ASSERT_EQ(points.size(), 11u);
    for (const glm::vec3& p : points)
        EXPECT_LT(glm::distance(p, A), 1e-6f);
}

class HoseTest : public ForecourtParts {
protected:
    // Hangs the nozzle one unit below a fixed pump, the shortest length the winch allows. A
    // kinematic load keeps its place whatever the spring does, which suits the winch test; a
    // dynamic one falls onto the spring. Line is given just the two transforms and must reach the
    // joint and the load through them.
    void Build(bool dynamicLoad) {
        GameObject& pump = CreateGameObject("Pump");
        pump.transform().SetPosition({0, 5, 0});
        pump.AddComponent<Rigidbody>().isKinematic = true;
        joint = &pump.AddComponent<SpringJoint>();
        GameObject& nozzle = CreateGameObject("Nozzle");
        nozzle.transform().SetPosition({0, 4, 0});
        nozzle.AddComponent<BoxCollider>().size = glm::vec3(0.1f);
        load = &nozzle.AddComponent<Rigidbody>();
        load->isKinematic = !dynamicLoad;
        joint->connectedBody = load;
        GameObject& rope = CreateGameObject("Hose");
        rope.AddComponent<LineRenderer>();
        line = &rope.AddComponent<Line>();
        line->whatTheRopeIsConnectedTo = pump.transform();
        line->whatIsHangingFromTheRope = nozzle.transform();
    }
    void Hold(KeyCode key, double seconds) {
        rt.input.keysHeld.insert(key);
        rt.RunGameSeconds(seconds, kStep);
        // Without the release the winch would keep running through later steps.
        rt.input.keysHeld.erase(key);
    }
    SpringJoint* joint = nullptr;
    Rigidbody* load = nullptr;
    Line* line = nullptr;
};

TEST_F(HoseTest, TheWinchRunsBetween1And20At2UnitsASecond) {
    Build(false);
    rt.Step(kStep);
    EXPECT_NEAR(joint->spring, 107654.0f, 1.0f);
    EXPECT_NEAR(joint->damper, 0.8f * joint->spring, 1.0f);
    EXPECT_EQ(load->mass, 100.0f);
    // From length 1, 10.5 s at 2 units a second would reach 22, so the upper bound cuts it to
    // exactly 20. The later holds go from 20 to 10, then from 10 towards -2, where the lower bound
    // stops it at 1. The unclamped middle value needs a tolerance, as one frame moves the rope by
    // 0.033.
    Hold(KeyCode::O, 10.5);
    EXPECT_EQ(line->ropeLengthNow(), 20.0f);
    EXPECT_EQ(joint->maxDistance, 20.0f);
    EXPECT_GT(joint->spring, 107654.0f) << "a longer rope weighs more";
    Hold(KeyCode::I, 5.0);
    EXPECT_NEAR(line->ropeLengthNow(), 10.0f, 0.05f);
    Hold(KeyCode::I, 6.0);
    EXPECT_EQ(line->ropeLengthNow(), 1.0f);
    // The drawn rope: 11 points, width 0.2, from the outlet to the nozzle.
    const auto* r = line->GetComponent<LineRenderer>();
    ASSERT_EQ(r->positionCount(), 11);
    EXPECT_EQ(r->startWidth, 0.2f);
    EXPECT_EQ(r->GetPosition(0), glm::vec3(0, 5, 0));
    // The kinematic nozzle has not moved, so the drawn end stays here after all the winding.
    EXPECT_EQ(r->GetPosition(10), glm::vec3(0, 4, 0));
}

// The damper is about 86123 against a mass of 100. Applied explicitly over one 1/60 s step, that
// would multiply the velocity by about -13 and throw the load away, so the distance is watched at
// each step and not just at the end.
TEST_F(HoseTest, ALoadOnTheHoseSpringSettlesAtItsSagAndStaysBoundedEveryStep) {
    Build(true);
    float worst = 0.0f;
    for (int i = 0; i < 5 * 60; ++i) {
        rt.Step(kStep);
        const float d = glm::distance(load->transform().position(), glm::vec3(0, 5, 0));
        worst = std::max(worst, d);
    }
    const float sag = glm::distance(load->transform().position(), glm::vec3(0, 5, 0)) - 1.0f;
    // At rest the spring carries the weight: 100 x 9.81 / 107654 is about 0.0091.
    EXPECT_NEAR(sag, 0.0091f, 0.0005f);
    // Even an undamped load let go at the natural length sinks no further than twice its sag,
    // about 1.018 from the pump, so 1.05 leaves room for the solver but not for growing swings.
    EXPECT_LT(worst, 1.05f);
}

}  // namespace
