// The hose's spring: a load of 100 on a spring stiff enough that it sags only a centimetre, stepped at
// lengths far too long for an explicit spring of that stiffness (one throws the load off within three
// steps at 50 Hz).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"

namespace {

constexpr float kLoadMass = 100.0f;
constexpr float kLength = 1.0f;
constexpr float kGravity = 9.81f;
// As the hose sets it: the load and a metre of rope held to a sag of 0.01.
const float kSpring = (kLoadMass + kLength * 0.00125663704f * 7750.0f) * kGravity / 0.01f;
const float kDamper = 0.8f * kSpring;
// What the load alone stretches it by (about 0.0091).
const float kSag = kLoadMass * kGravity / kSpring;

class SpringJointTest : public ::testing::Test {
protected:
    // The pump's anchor at the origin, a kinematic body carrying the joint; the load `offset` away.
    void Hang(glm::vec3 offset) {
        GameObject& pump = CreateGameObject("Pump");
        pump.AddComponent<Rigidbody>().isKinematic = true;
        GameObject& load = CreateGameObject("Nozzle");
        load.transform().SetPosition(offset);
        load.AddComponent<BoxCollider>().size = glm::vec3(0.1f);
        body = &load.AddComponent<Rigidbody>();
        body->mass = kLoadMass;
        joint = &pump.AddComponent<SpringJoint>();
        joint->connectedBody = body;
        joint->spring = kSpring;
        joint->damper = kDamper;
        joint->maxDistance = kLength;
    }
    glm::vec3 Position() const { return body->transform().position(); }
    float Distance() const { return glm::length(Position()); }
    // Motion, height and the spring's stretch.
    float Energy() const {
        const glm::vec3 v = body->velocity();
        const float stretch = std::max(0.0f, Distance() - kLength);
        return 0.5f * kLoadMass * glm::dot(v, v) + kLoadMass * kGravity * Position().y +
               0.5f * kSpring * stretch * stretch;
    }
    void Step(float dt) { Runtime::Current().Get<PhysicsWorld>().FixedStep(dt); }

    Runtime rt;
    Rigidbody* body = nullptr;
    SpringJoint* joint = nullptr;
};

struct Start {
    const char* name;
    glm::vec3 offset;
    bool comesToRest;
};
struct Stepping {
    float dt;
    const char* name;
};

// Every step of ten seconds, for each start and step length: the load stays on the rope (never
// further than a little beyond its length), the motion never gains energy, and a load that hangs
// straight settles to the sag its weight gives.
TEST_F(SpringJointTest, StaysOnTheRopeAndNeverGainsEnergyAtAnyStepLength) {
    const Start starts[] = {
        {"hanging straight at the rope's length", {0, -kLength, 0}, true},
        {"falling half a unit of slack into the spring", {0, -0.5f, 0}, true},
        {"swinging out from 37 degrees", {0.6f, -0.8f, 0}, false},
    };
    const Stepping steppings[] = {
        {0.02f, "50 Hz"}, {0.01f, "100 Hz"}, {1.0f / 30.0f, "30 Hz"}, {0.1f, "10 Hz"}};
    for (const Start& start : starts) {
        for (const Stepping& s : steppings) {
            SCOPED_TRACE(std::string(start.name) + " at " + s.name);
            Runtime own;
            Hang(start.offset);
            const float initial = Energy();
            float highest = initial, furthest = 0.0f;
            const int steps = static_cast<int>(std::lround(10.0f / s.dt));
            for (int i = 0; i < steps; ++i) {
                Step(s.dt);
                highest = std::max(highest, Energy());
                furthest = std::max(furthest, Distance());
                if (i == static_cast<int>(std::lround(5.0f / s.dt)) && start.comesToRest) {
                    EXPECT_NEAR(Distance() - kLength, kSag, 0.0005f) << "settled after 5 s";
                }
            }
            EXPECT_LE(highest, initial + 0.5f) << "energy gained";
            EXPECT_LT(furthest, kLength + 3.0f * kSag) << "thrown off the rope";
            EXPECT_TRUE(std::isfinite(Distance()));
            if (start.comesToRest) {
                EXPECT_NEAR(Distance() - kLength, kSag, 0.0005f);
                EXPECT_NEAR(Position().x, 0.0f, 1e-4f);
            }
        }
    }
}

// Something pulling the load away (2000 sideways, twice its weight) is held on the rope: the load
// settles where the spring's pull matches the two forces together, and no step throws it further.
TEST_F(SpringJointTest, HoldsALoadPulledBeyondTheRopesLength) {
    const glm::vec3 pull{2000.0f, 0, 0};
    const glm::vec3 total = pull + glm::vec3(0, -kLoadMass * kGravity, 0);
    Hang(glm::normalize(total) * kLength);
    float furthest = 0.0f;
    for (int i = 0; i < 500; ++i) {
        body->AddForce(pull);
        Step(0.02f);
        furthest = std::max(furthest, Distance());
    }
    const float expected = kLength + glm::length(total) / kSpring;
    EXPECT_NEAR(Distance(), expected, 0.001f);
    EXPECT_LT(furthest, expected + 0.01f);
    const glm::vec3 along = glm::normalize(Position());
    EXPECT_GT(glm::dot(along, glm::normalize(total)), 0.9999f) << "hangs in the line of the forces";
}

// The player carries the nozzle as a kinematic body: the spring neither holds it back nor moves it.
TEST_F(SpringJointTest, LeavesACarriedLoadWhereItIsCarried) {
    Hang({0, -kLength, 0});
    body->isKinematic = true;
    body->transform().SetPosition({6, 1, 2});
    rt.RunFrames(50, 0.02f);
    EXPECT_NEAR(glm::length(Position() - glm::vec3(6, 1, 2)), 0.0f, 1e-5f);
    // Let go far beyond the rope's length, it is drawn back (over seconds: the damper is heavy) and
    // stays on the rope.
    body->isKinematic = false;
    float furthest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        rt.RunFrames(1, 0.02f);
        if (i >= 500) furthest = std::max(furthest, Distance());
    }
    EXPECT_LT(furthest, kLength + 3.0f * kSag);
}

}  // namespace
