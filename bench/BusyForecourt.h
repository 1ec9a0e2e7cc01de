#pragma once
// The busiest moment the game really has, built from the gameplay scene as a scenario would: a
// returning player's preferences (tutorial done, shop level 5, fuel and cash in stock), then game time
// and the game's own spawn calls until the shop holds its cap of 6 customers, 3 customer cars stand at
// the bay and behind it, 7 cars pass on the road, 6 pieces of litter lie on the forecourt and the
// player holds the nozzle by the pump. `Between` keeps it that way from frame to frame (road cars
// topped up as the road's end removes them) and walks the player a little to and fro so the hose
// moves.
//
// Shared by the gameplay benches and by the trigger trace test, so both look at the same moment.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/CarSpawningSystem.h"
#include "forecourt/ParkSPace.h"
#include "forecourt/PickObjects.h"
#include "forecourt/RoadCarsSpawner.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "player/GarbageSystem.h"
#include "shop/Customer.h"
#include "shop/Spawner.h"

namespace busy {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kCustomers = 6;
inline constexpr int kCustomerCars = 3;
inline constexpr int kRoadCars = 7;
inline constexpr int kLitter = 6;
// Where the player stands, from the nozzle at rest: by the pump, in reach of it.
inline constexpr glm::vec3 kStand{-1.5f, -1.3f, -0.8f};

// The preferences of a returning player at shop level 5 (set before the gameplay scene loads).
inline void SetLevelFivePrefs() {
    Prefs::SetInt(PrefKey::kFirstTime, 1);
    Prefs::SetInt(PrefKey::kTutorialFinish, 1);
    Prefs::SetInt(PrefKey::kLevel, 5);
    Prefs::SetInt(PrefKey::kCash, 5000);
    Prefs::SetInt(PrefKey::kNormalFuel, 1000);
    Prefs::SetInt(PrefKey::kHighOctaneFuel, 1000);
    Prefs::SetInt(PrefKey::kDieselFuel, 1000);
}

inline int Tagged(Runtime& rt, std::string_view tag) {
    int n = 0;
    for (Scene* scene : rt.loadedScenes())
        for (auto& o : scene->objects())
            if (o->CompareTag(std::string(tag)) && !o->destroyRequested() && o->activeInHierarchy()) ++n;
    return n;
}

inline int Customers(Runtime& rt) {
    return Tagged(rt, "Customer");
}

// The spawner's customers still walking (to their counter, or away) and those waiting at a counter.
struct Walkers {
    int walking = 0, waiting = 0;
};
inline Walkers CustomersWalking() {
    Walkers w;
    for (auto& o : GameManager::instance->spawner->spawned)
        if (const Customer* c = o ? o->GetComponent<Customer>() : nullptr)
            (c->isReady ? w.waiting : w.walking) += 1;
    return w;
}

struct Moment {
    Runtime* rt = nullptr;
    glm::vec3 stand{0.0f};
    int frame = 0;
    int roadCars = kRoadCars;  // kept on the road
    // At most one road car every this many frames (0: as many at once as are missing). Cars made at
    // once start at the same spot and drive on the same path at the same speed, stacked for good.
    int roadCarGap = 0;
    int lastRoadCar = -1000000;

    // Before each frame: the road kept full, the player stepping to and fro by the pump.
    void Between() {
        auto* traffic = GameManager::instance->carSpawningSystem->GetComponent<RoadCarsSpawner>();
        if (roadCarGap > 0) {
            if (frame - lastRoadCar >= roadCarGap && Tagged(*rt, "road") < roadCars) {
                traffic->RoadCarSpawner();
                lastRoadCar = frame;
            }
        } else {
            for (int guard = 0; guard < roadCars && Tagged(*rt, "road") < roadCars; ++guard)
                traffic->RoadCarSpawner();
        }
        const float t = static_cast<float>(frame++) * kFrame;
        GameManager::instance->player->SetPosition(stand + glm::vec3(0.4f * std::sin(t * 1.7f), 0.0f, 0.0f));
    }
};

// From the freshly loaded gameplay scene (SetLevelFivePrefs before the load) to the busiest moment.
// Aborts when the scene cannot get there (a bench or test then measures nothing meaningful).
// `beforeFrame` runs before each of its frames.
inline Moment Build(Runtime& rt, const std::function<void()>& beforeFrame = {}) {
    auto step = [&] {
        if (beforeFrame) beforeFrame();
        rt.Step(kFrame);
    };
    step();
    GameManager& hub = *GameManager::instance;
    if (hub.level != 5) std::abort();
    CarSpawningSystem& cars = *hub.carSpawningSystem;
    cars.amountOfcars = std::max(cars.amountOfcars, kCustomerCars);
    cars.SpawnCars();
    Spawner& spawner = *hub.spawner;
    GarbageSystem& litter = *hub.garbageSystem;
    // Customers one every 2 s while the cars drive in, litter dropped as its timer would.
    int still = 0;
    for (int i = 0; i < 60 * 240 && still < 60; ++i) {
        if (i % 120 == 60 && Customers(rt) < kCustomers) spawner.Spawn();
        if (i % 60 == 30 && litter.count < kLitter) litter.RandomGarbageSpawner();
        step();
        const bool parked = cars.count >= kCustomerCars && hub.parkSPace->car && hub.parkSPace->car->parked();
        still = (parked && Customers(rt) >= kCustomers && litter.count >= kLitter) ? still + 1 : 0;
    }
    if (still < 60) std::abort();
    // By the pump, the nozzle in hand.
    Moment m;
    m.rt = &rt;
    m.stand = hub.nozzle->transform().position() + kStand;
    hub.player->SetPosition(m.stand);
    step();
    hub.pickObjects->Interact();
    step();
    if (!hub.pickObjects->isPicked) std::abort();
    return m;
}

// The same scene with none of that, for a measure of what the busy things add: the spawners stopped
// before their first spawn (no customer, no car at the bay or on the road, no litter) and the player
// standing by the pump, empty-handed, after 20 s of game time to settle.
inline void BuildEmpty(Runtime& rt) {
    rt.Step(kFrame);
    GameManager& hub = *GameManager::instance;
    if (hub.level != 5) std::abort();
    hub.carSpawningSystem->CancelInvoke();
    hub.carSpawningSystem->GetComponent<RoadCarsSpawner>()->CancelInvoke();
    hub.garbageSystem->CancelInvoke();
    hub.spawner->Stop();
    hub.player->SetPosition(hub.nozzle->transform().position() + kStand);
    rt.RunFrames(20 * 60, kFrame);
    if (Customers(rt) != 0 || Tagged(rt, "Car") != 0 || Tagged(rt, "road") != 0 ||
        hub.garbageSystem->count != 0)
        std::abort();
}

}  // namespace busy
