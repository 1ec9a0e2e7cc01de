// The player's body among the station's other bodies: walking into a parked car from any side it
// stays on the ground beside it (never up its fuel flap or onto its roof); a car that parks where the
// player stands pushes the player aside; and the station bin put back where the player stands leaves
// the player outside it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/CoreFixture.h"
#include "platform/Input.h"
#include "platform/physics/BoxCollider.h"
#include "player/PutGarbageinContainer.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kBodyRadius = 0.35f;
// Higher than the pump island's kerb, lower than a car's fuel flap: the feet never get above it.
constexpr float kKerbTop = 0.4f;

class BodiesTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Returning({{"C_CASH", 1000}, {"C_GOLD", 10}, {"C_LEVEL", 2}, {"TutorialFinish", 1}});
    }
    // Runs until the first car waits at the bay.
    GameObject* ParkedCar() {
        for (double t = 0; t < 90.0; t += kStep) {
            GameObject* car = rt.activeScene().FindAny("Car 1");
            if (car && car->transform().Find("DemandBubble")->gameObject().activeInHierarchy()) return car;
            rt.Step(kStep);
        }
        return nullptr;
    }
    // How far the player's axis is outside `box` (negative: inside), on the ground plan.
    float Outside(const BoxCollider& box) {
        const glm::vec3 local =
            box.transform().InverseTransformPoint(Object("Player").transform().position());
        const glm::vec3 half = box.size.value() * 0.5f;
        const glm::vec2 d =
            glm::abs(glm::vec2(local.x - box.center.value().x, local.z - box.center.value().z)) -
            glm::vec2(half.x, half.z);
        return d.x > 0 || d.y > 0 ? glm::length(glm::max(d, glm::vec2(0.0f))) : std::max(d.x, d.y);
    }
};

TEST_F(BodiesTest, WalkingIntoAParkedCarFromAnySideKeepsThePlayerOnTheGround) {
    for (int side = 0; side < 16; ++side) {
        SCOPED_TRACE("from " + std::to_string(side * 360 / 16) + " degrees");
        Start();
        GameObject* car = ParkedCar();
        ASSERT_NE(car, nullptr);
        const BoxCollider& solid = *car->transform().Find("CarSolid")->GetComponent<BoxCollider>();
        Transform& body = Object("Player").transform();
        const float a = glm::radians(22.5f * static_cast<float>(side));
        const glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
        body.SetPosition(car->transform().position() + dir * 3.5f);
        float highest = 0.0f, nearest = 1e9f;
        rt.input.axes[InputAxis::Vertical] = 1.0f;
        for (int i = 0; i < 100; ++i) {
            body.SetRotation(Transform::LookRotation(-dir));
            rt.Step(kStep);
            highest = std::max(highest, body.position().y);
            nearest = std::min(nearest, Outside(solid));
        }
        rt.input.axes[InputAxis::Vertical] = 0.0f;
        EXPECT_LT(highest, kKerbTop) << "climbed the car";
        EXPECT_GT(nearest, kBodyRadius * 0.8f) << "walked into the car";
    }
}

TEST_F(BodiesTest, ACarParkingWhereThePlayerStandsPushesThePlayerAside) {
    Start();
    Transform& body = Object("Player").transform();
    // In the bay, just behind where the car's nose stops.
    const glm::vec3 spot = Object("ParkSpace").transform().position() + glm::vec3(-1.5f, 0.0f, 0.3f);
    body.SetPosition(spot);
    GameObject* car = nullptr;
    float highest = 0.0f;
    for (double t = 0; t < 90.0 && !car; t += kStep) {
        rt.Step(kStep);
        highest = std::max(highest, body.position().y);
        GameObject* c = rt.activeScene().FindAny("Car 1");
        if (c && c->transform().Find("DemandBubble")->gameObject().activeInHierarchy()) car = c;
    }
    ASSERT_NE(car, nullptr);
    rt.RunFrames(5, kStep);
    const BoxCollider& solid = *car->transform().Find("CarSolid")->GetComponent<BoxCollider>();
    EXPECT_GT(Outside(solid), kBodyRadius * 0.8f) << "inside the car";
    EXPECT_LT(std::max(highest, body.position().y), kKerbTop) << "lifted onto the car";
}

TEST_F(BodiesTest, TheBinPutBackWherePlayerStandsLeavesThePlayerOutsideIt) {
    Start();
    GameObject& model = Object("StationBinModel");
    const BoxCollider& solid = *model.GetComponent<BoxCollider>();
    // The bin is carried: the bay is empty and the player stands in the bin's place.
    model.SetActive(false);
    Transform& body = Object("Player").transform();
    body.SetPosition(Object("StationBin").transform().position() + glm::vec3(0.1f, 0.0f, -0.05f));
    rt.RunFrames(10, kStep);
    ASSERT_LT(Outside(solid), 0.0f) << "the player stands where the bin goes";
    // Emptied, the bin stands in its bay again.
    Object("StationBin").GetComponent<PutGarbageinContainer>()->Interact();
    ASSERT_TRUE(model.activeInHierarchy());
    rt.RunFrames(3, kStep);
    EXPECT_GT(Outside(solid), kBodyRadius * 0.8f) << "inside the bin";
}

}  // namespace
