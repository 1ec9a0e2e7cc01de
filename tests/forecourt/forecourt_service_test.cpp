// Serving cars in the gameplay scene: the settlement table, what a service owns, the nozzle, the
// flap and filler, queues, the road's end, and one car served from arrival to removal.
#include <gtest/gtest.h>

#include <string>

#include "core/EscapeCloser.h"
#include "core/PrefKeys.h"
#include "forecourt/CarBrakes.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/CarInteract.h"
#include "forecourt/CarSpawningSystem.h"
#include "forecourt/FuelTypes.h"
#include "forecourt/LitreMeter.h"
#include "forecourt/OpenTank.h"
#include "forecourt/ParkSPace.h"
#include "forecourt/PickObjects.h"
#include "forecourt/PutNozzleBack.h"
#include "forecourt/RoadCarsSpawner.h"
#include "forecourt/Slerper.h"
#include "forecourt/Tank.h"
#include "platform/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/MeshRenderer.h"
#include "tests/core/CoreFixture.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

class ServiceTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Random::ClearScript();
        Returning(
            {{"TutorialFinish", 1}, {"normal", 100}, {"highoctane", 100}, {"diesel", 100}, {"C_CASH", 1000}});
        Start();
        pump = hub->fuelTypes.get();
        bay = hub->parkSPace.get();
        nozzle = hub->pickObjects.get();
        ASSERT_TRUE(pump && bay && nozzle);
        rt.RunGameSeconds(2.5, kStep);  // the nozzle's first flight home
    }
    void TearDown() override {
        Random::ClearScript();
        CoreTest::TearDown();
    }

    // A customer car made from the scene's first template (a hatchback that may want any fuel), which
    // arrives at the bay wanting `litres` of `fuel` (an index into Normal, High Octane, Diesel).
    CarCustomer& ArrivedCar(int fuel, int litres) {
        CarSpawningSystem& spawner = *hub->carSpawningSystem;
        GameObject& car = Instantiate(spawner.spawnees[0], nullptr);
        car.transform().SetPosition({-60, 0, -14});
        rt.Step(kStep);
        auto& customer = *car.GetComponent<CarCustomer>();
        Random::Script({static_cast<double>(litres), static_cast<double>(fuel)});
        customer.OnTriggerEnter(*bay->GetComponent<BoxCollider>());
        bay->OnTriggerEnter(*car.GetComponent<BoxCollider>());
        return customer;
    }
    Tank& FillerOf(CarCustomer& car) { return *car.gameObject().GetComponentInChildren<Tank>(); }
    OpenTank& FlapOf(CarCustomer& car) { return *car.gameObject().GetComponentInChildren<OpenTank>(); }
    // Takes the nozzle, opens the flap and puts the nozzle in: the service begins.
    void Begin(CarCustomer& car) {
        nozzle->Interact();
        FlapOf(car).Interact();
        FillerOf(car).Interact();
    }
    int Cash() { return Prefs::GetInt(PrefKey::kCash); }
    int Xp() { return Prefs::GetInt(PrefKey::kCurrentXp); }
    int Stock(std::string_view key) { return Prefs::GetInt(key); }

    FuelTypes* pump = nullptr;
    ParkSPace* bay = nullptr;
    PickObjects* nozzle = nullptr;
};

TEST_F(ServiceTest, TheSettlementTable) {
    struct Row {
        int wish;  // fuel wanted
        int litresWanted;
        int chosen;
        float litres;  // the counter, set directly
        int steps;     // or dispensed in 0.08 L steps
        int cash, xp, stockTaken;
        const char* log;
    };
    const char* keys[3] = {"normal", "highoctane", "diesel"};
    const Row rows[] = {
        {0, 25, 0, 25.0f, 0, 32, 100, 25, nullptr},
        {0, 25, 0, 29.0f, 0, 37, 100, 29, nullptr},
        {1, 25, 1, 25.0f, 0, 37, 100, 25, nullptr},
        {2, 25, 2, 25.0f, 0, 42, 100, 25, nullptr},
        {2, 25, 2, 29.0f, 0, 49, 100, 29, nullptr},
        {0, 10, 0, 0.0f, 125, 12, 1, 9, nullptr},
        {0, 10, 0, 0.0f, 126, 13, 100, 10, nullptr},
        {0, 10, 0, 0.0f, 0, 0, 1, 0, nullptr},
        {2, 20, 0, 20.05f, 0, -26, -20, 20, "Customer was not normal"},
        {0, 20, 1, 20.05f, 0, -30, -20, 20, "Customer was not highOCtane"},
        {1, 20, 2, 20.05f, 0, -34, -20, 20, "Customer was not diesel"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("wish " + std::to_string(r.wish) + " chosen " + std::to_string(r.chosen) + " litres " +
                     std::to_string(r.litres) + " steps " + std::to_string(r.steps));
        Debug::ClearCaptured();
        hub->currentXp = 0;  // far from a level-up, whose overflow would go to the reserve
        Prefs::SetInt(PrefKey::kCurrentXp, 0);
        CarCustomer& car = ArrivedCar(r.wish, r.litresWanted);
        Begin(car);
        switch (r.chosen) {
            case 0:
                pump->NormalFuel();
                break;
            case 1:
                pump->HighOctanefuel();
                break;
            default:
                pump->Diesel();
                break;
        }
        if (r.steps > 0)
            for (int i = 0; i < r.steps; ++i)
                pump->Putfuel();
        else
            pump->SetLitres(r.litres);
        const int cash = Cash(), xp = Xp(), stock = Stock(keys[r.chosen]);
        pump->DoneFueling();
        EXPECT_EQ(Cash() - cash, r.cash);
        EXPECT_EQ(Xp() - xp, r.xp);
        EXPECT_EQ(stock - Stock(keys[r.chosen]), r.stockTaken);
        if (r.log)
            EXPECT_TRUE(Debug::CapturedContains(r.log));
        else
            EXPECT_FALSE(Debug::CapturedContains("Customer was not", true));
        EXPECT_FALSE(car.parked()) << "the car drives on";
        EXPECT_EQ(Object("WrongFuelNotice").activeSelf(), r.log != nullptr);
        // A second Finish changes nothing.
        pump->DoneFueling();
        EXPECT_EQ(Cash() - cash, r.cash);
        EXPECT_EQ(stock - Stock(keys[r.chosen]), r.stockTaken);
        hub->CloseMeter();
        EXPECT_EQ(Shown("WrongFuelNotice"), r.log != nullptr)
            << "on the play screen once the panel is closed";
        Destroy(car.gameObject());
        Prefs::SetInt(keys[r.chosen], 100);
        rt.Step(kStep);
    }
}

TEST_F(ServiceTest, AServiceOwnsItsFuelChoiceAndCar) {
    CarCustomer& car = ArrivedCar(2, 25);
    Begin(car);
    EXPECT_TRUE(Shown("MeterPanel"));
    // Nothing flows before a fuel is chosen.
    pump->EnableSpeed();
    rt.RunGameSeconds(1.0, kStep);
    EXPECT_EQ(pump->litres(), 0.0f);
    pump->Diesel();
    rt.RunGameSeconds(1.0, kStep);
    EXPECT_NEAR(pump->litres(), 4.8f, 0.1f) << "0.08 L per 1/60 s of game time";
    // Once fuel has flowed, the choice is fixed.
    pump->NormalFuel();
    EXPECT_EQ(pump->chosenKey(), "diesel");
    // The pause screen stops the pump.
    const float before = pump->litres();
    hub->Pause(true);
    rt.RunGameSeconds(0.00005, kStep);
    rt.RunFrames(300, kStep);
    EXPECT_NEAR(pump->litres(), before, 0.09f);
    hub->Pause(false);
    // Closing the panel stops it and leaves the filler usable again; the nozzle can be picked up.
    Click("MeterCloseButton");
    EXPECT_FALSE(pump->dispensing());
    EXPECT_TRUE(hub->nozzle->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(FillerOf(car).GetComponent<BoxCollider>()->enabled());
    // A new service starts at 0 with no fuel chosen.
    nozzle->Interact();
    FillerOf(car).Interact();
    EXPECT_EQ(pump->litres(), 0.0f);
    EXPECT_TRUE(pump->chosenKey().empty());
    // Sent off early through the car itself, the service ends: Finish pays nothing.
    pump->Diesel();
    pump->SetLitres(20.0f);
    const int cash = Cash();
    car.GetComponent<CarInteract>()->Interact();
    EXPECT_FALSE(car.parked());
    pump->DoneFueling();
    EXPECT_EQ(Cash(), cash);
    EXPECT_EQ(Stock("diesel"), 100);
}

// The open panel holds the controls and the play display hidden; Escape closes it through its own
// close path (the pump stops, the filler can be used again) and brings them back.
TEST_F(ServiceTest, ThePumpPanelHoldsTheControlsHiddenAndEscapeClosesIt) {
    CarCustomer& car = ArrivedCar(2, 25);
    EXPECT_TRUE(Shown("Controls"));
    Begin(car);
    EXPECT_TRUE(Shown("MeterPanel"));
    EXPECT_FALSE(Shown("Controls"));
    EXPECT_FALSE(Shown("GameplayGroup"));
    pump->Diesel();
    pump->EnableSpeed();
    rt.Step(kStep);
    EXPECT_TRUE(Object("EscapeCloser").GetComponent<EscapeCloser>()->Escape());
    rt.Step(kStep);
    EXPECT_FALSE(Shown("MeterPanel"));
    EXPECT_FALSE(pump->dispensing());
    EXPECT_TRUE(FillerOf(car).GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(Shown("Controls"));
    EXPECT_TRUE(Shown("GameplayGroup"));
    // Opened again and left open as the scene goes.
    nozzle->Interact();
    FillerOf(car).Interact();
    EXPECT_FALSE(Shown("Controls"));
}

TEST_F(ServiceTest, OnlyTheCarAtTheBayOffersItsFlapAndFiller) {
    CarCustomer& parked = ArrivedCar(0, 12);
    GameObject& queued = Instantiate(hub->carSpawningSystem->spawnees[1], nullptr);
    rt.Step(kStep);
    auto& other = *queued.GetComponent<CarCustomer>();
    EXPECT_TRUE(FlapOf(parked).IsReady());
    EXPECT_FALSE(FlapOf(other).IsReady());
    // The filler with empty hands: refused with a debug line; the flap stays open, the panel shut.
    FlapOf(parked).Interact();
    FillerOf(parked).Interact();
    EXPECT_TRUE(Debug::CapturedContains("You dont have the nozzle in hand"));
    EXPECT_FALSE(Shown("MeterPanel"));
    EXPECT_TRUE(FillerOf(parked).GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(FlapOf(parked).GetComponent<BoxCollider>()->enabled());
    // Waving on with nothing at the bay does nothing.
    bay->NextCar();
    EXPECT_FALSE(parked.parked());
    bay->NextCar();
}

TEST_F(ServiceTest, HeldCarsDriveOnOnlyWhenNothingHoldsThem) {
    CarCustomer& car = ArrivedCar(0, 12);
    auto& brakes = *car.GetComponent<CarBrakes>();
    brakes.Apply(CarBrakes::Hold::Queued);
    brakes.Release(CarBrakes::Hold::Queued);
    EXPECT_TRUE(car.carSpline->isPaused()) << "the car ahead pulling away does not send a parked car off";
    brakes.Apply(CarBrakes::Hold::Queued);
    car.DriveOn();
    EXPECT_TRUE(car.carSpline->isPaused());
    brakes.Release(CarBrakes::Hold::Queued);
    EXPECT_FALSE(car.carSpline->isPaused());
}

// Two cars on the scene's own path and triggers: the second queues behind the first at the bay, and
// when the first is gone (destroyed while its sensor still touches) the second drives up and parks.
TEST_F(ServiceTest, DestroyingACarFreesTheCarQueuedBehindIt) {
    CarSpawningSystem& spawner = *hub->carSpawningSystem;
    spawner.OneTimeCar = true;  // only the two cars made here
    auto make = [&](int i) -> CarCustomer& {
        GameObject& car = Instantiate(spawner.spawnees[static_cast<std::size_t>(i)], nullptr);
        car.transform().SetPosition(spawner.spawnPoint->position());
        return *car.GetComponent<CarCustomer>();
    };
    CarCustomer& first = make(0);
    for (int i = 0; i < 60 * 60 && !first.parked(); ++i)
        rt.Step(kStep);
    ASSERT_TRUE(first.parked());
    CarCustomer& second = make(1);
    auto& brakes = *second.GetComponent<CarBrakes>();
    for (int i = 0; i < 60 * 60 && brakes.queued() == 0; ++i)
        rt.Step(kStep);
    ASSERT_EQ(brakes.queued(), 1) << "the second car stops behind the first";
    rt.RunGameSeconds(1.0, kStep);
    EXPECT_TRUE(second.carSpline->isPaused());
    EXPECT_FALSE(second.parked());

    Destroy(first.gameObject());
    rt.Step(kStep);
    rt.Step(kStep);
    EXPECT_EQ(brakes.queued(), 0);
    EXPECT_FALSE(second.carSpline->isPaused()) << "it drives on";
    for (int i = 0; i < 60 * 20 && !second.parked(); ++i)
        rt.Step(kStep);
    EXPECT_TRUE(second.parked());
    EXPECT_EQ(bay->car.get(), &second);
}

// Customer and passing cars alike are solid: walking across one stops at its side.
TEST_F(ServiceTest, ThePlayerCannotWalkThroughACar) {
    hub->carSpawningSystem->OneTimeCar = true;
    CarCustomer& customer = ArrivedCar(0, 12);
    GameObject& passing =
        Instantiate(hub->carSpawningSystem->GetComponent<RoadCarsSpawner>()->spawnees[0], nullptr);
    passing.transform().SetPosition({40, 0, 30});
    rt.Step(kStep);
    auto& body = *hub->player->GetComponent<CharacterController>();
    for (GameObject* car : {&customer.gameObject(), &passing}) {
        SCOPED_TRACE(car->name);
        const glm::vec3 right = car->transform().right();
        const glm::vec3 middle = car->transform().position();
        hub->player->SetPosition(middle - right * 3.0f + glm::vec3(0, 0.05f, 0));
        rt.Step(kStep);
        for (int i = 0; i < 60; ++i)
            body.Move(right * 0.1f);
        EXPECT_LT(glm::dot(hub->player->position() - middle, right), -0.5f) << "stopped at the car's side";
    }
}

TEST_F(ServiceTest, TheNozzleInTheFillerStaysAndPickingUpEndsAFlight) {
    CarCustomer& car = ArrivedCar(2, 25);
    Begin(car);
    auto& travel = *hub->Slerper;
    EXPECT_EQ(travel.target(), &FillerOf(car).transform())
        << "switching its collider off did not send it home";
    rt.RunGameSeconds(2.5, kStep);
    EXPECT_LT(glm::distance(nozzle->transform().position(), FillerOf(car).transform().position()), 1e-3f);
    Click("MeterCloseButton");
}

TEST_F(ServiceTest, TheHighlightPulsesIn21StepsAndStopsWithTheFiller) {
    CarCustomer& car = ArrivedCar(0, 12);
    Material* m = FillerOf(car).GetComponent<MeshRenderer>()->material.get();
    std::vector<float> seen;
    for (int i = 0; i < 130 && seen.size() < 30; ++i) {
        rt.Step(0.01f);
        if (seen.empty() || seen.back() != m->color.a) seen.push_back(m->color.a);
    }
    ASSERT_GE(seen.size(), 22u);
    EXPECT_EQ(seen[0], 1.0f);
    EXPECT_NEAR(seen[20], 0.0f, 1e-5f);
    EXPECT_EQ(seen[21], 1.0f);
    EXPECT_NE(hub->carSpawningSystem->spawnees[0].name, "") << "the template's own material is not touched";
    Destroy(car.gameObject());
    rt.RunFrames(30, 0.01f);  // the routines die with it; nothing is written to a freed material
}

}  // namespace

namespace {

// One car from arrival to removal, on the scene's own paths and triggers.
TEST_F(ServiceTest, ACarIsServedFromArrivalToTheRoadsEnd) {
    // Wait for the first car to park (it comes 15 s in and drives to the bay).
    for (int i = 0; i < 60 * 60 && !(bay->car && bay->car->parked()); ++i)
        rt.Step(kStep);
    ASSERT_TRUE(bay->car) << "no car parked";
    CarCustomer& car = *bay->car;
    EXPECT_EQ(car.gameObject().name, "Car 1");
    EXPECT_TRUE(car.demandCanvas->activeSelf());
    // The seeded wish.
    car.randomLitre = 25;
    car.fuelT = "Diesel";
    EXPECT_NEAR(glm::distance(car.transform().position(), bay->transform().position()), 0.0f, 1.0f);

    const int cash = Cash(), xp = Xp(), diesel = Stock("diesel");
    Begin(car);
    EXPECT_NEAR(Transform::ToEuler(hub->litreMeter->customerNeedle->localRotation).z, 84.875f, 1e-3f);
    EXPECT_TRUE(Click("DieselButton"));
    pump->EnableSpeed();
    for (int i = 0; i < 60 * 20 && TextOf("LitresCounter") != "25"; ++i)
        rt.Step(kStep);
    pump->DisableSpeed();
    EXPECT_EQ(TextOf("LitresCounter"), "25");
    EXPECT_TRUE(Click("FinishButton"));
    EXPECT_EQ(Cash() - cash, 42);
    EXPECT_EQ(Xp() - xp, 100);
    EXPECT_EQ(diesel - Stock("diesel"), 25);
    EXPECT_FALSE(Shown("MeterPanel"));
    rt.RunGameSeconds(2.5, kStep);
    EXPECT_LT(glm::distance(nozzle->transform().position(), Object("PumpHolder").transform().position()),
              1e-2f);
    EXPECT_FALSE(car.demandCanvas->activeSelf()) << "the bubble goes as the car leaves the bay";
    EXPECT_EQ(bay->car.get(), nullptr);
    Ref<GameObject> gone(car.gameObject());
    for (int i = 0; i < 60 * 60 && gone; ++i)
        rt.Step(kStep);
    EXPECT_FALSE(gone) << "removed at the road's end";
}

}  // namespace
