// The game's own logic per frame in the gameplay scene as a headless run plays it (no window, null
// sound): the whole runtime step, physics and behaviours included, before any customer or car.
// A frame of the game has to cost well under 40 microseconds so a headless run plays hundreds of
// times faster than real time; the scene with ten times its static colliders should cost less than
// twice as much, as nothing static should be looked at again once it is in the world.
//
// The forecourt at its busiest (three customer cars at the bay and queued behind it, six passing cars,
// the nozzle carried, the hose's spring and rope worked every frame) should stay under 100 microseconds.
//
// Each benchmark reports the median frame (`median_us`, steadier than the mean on a shared machine)
// and the heap allocations of a steady frame (`allocs_per_frame`, counted by the operator new below).
//
//   gameplay_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "app/Startup.h"
#include "bench/alloc/CountingNew.h"
#include "core/GameManager.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/CarSpawningSystem.h"
#include "forecourt/ParkSPace.h"
#include "forecourt/PickObjects.h"
#include "forecourt/RoadCarsSpawner.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/Scenes.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A fresh data folder per run (a first start), removed again afterwards.
struct Game {
    std::filesystem::path folder;
    std::unique_ptr<Runtime> runtime;

    // `returning` plays a saved game whose tutorial is done (cars come), with fuel in stock.
    explicit Game(bool returning = false) {
        Debug::SetConsoleEcho(false);
        folder =
            std::filesystem::temp_directory_path() / fmt::format("roadstop-gameplay-bench-{}", ::getpid());
        std::filesystem::remove_all(folder);
        std::string error;
        if (!PrepareDataFolder(folder, error)) std::abort();
        runtime = BootGame(BootSettings{"en_US", 1}, RegisterGameScenes);
        if (returning)
            for (auto [key, value] : {std::pair{"FIRST_TIME", 1},
                                      {"TutorialFinish", 1},
                                      {"normal", 1000},
                                      {"highoctane", 1000},
                                      {"diesel", 1000},
                                      {"C_CASH", 1000}})
                Prefs::SetInt(key, value);
        runtime->LoadSceneNow("Gameplay");
    }
    ~Game() {
        runtime->Shutdown();
        runtime.reset();
        std::filesystem::remove_all(folder);
    }
};

// Copies of every static box collider of the scene (not on a body, not a trigger, not a character),
// far enough away that nothing meets them: the scene as a bigger station would have it.
int AddStaticCopies(Runtime& rt, int copies) {
    std::vector<BoxCollider*> statics;
    for (Scene* scene : rt.loadedScenes())
        for (auto& o : scene->objects())
            for (auto& c : o->components())
                if (auto* box = dynamic_cast<BoxCollider*>(c.get());
                    box && box->isActiveAndEnabled() && !box->isTrigger && !box->attachedRigidbody())
                    statics.push_back(box);
    int added = 0;
    for (int k = 1; k <= copies; ++k) {
        const glm::vec3 offset(0.0f, 0.0f, 400.0f * static_cast<float>(k));
        for (BoxCollider* box : statics) {
            const Transform& t = box->transform();
            GameObject& o = rt.CreateObject("StaticCopy");
            o.transform().SetPosition(t.position() + offset);
            o.transform().SetRotation(t.rotation());
            o.transform().localScale = t.lossyScale();
            auto& copy = o.AddComponent<BoxCollider>();
            copy.center = box->center;
            copy.size = box->size;
            ++added;
        }
    }
    return added;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// `between` runs outside the timed step, before each frame.
void RunFrames(benchmark::State& state, Runtime& rt, const std::function<void()>& between = {}) {
    for (int i = 0; i < 120; ++i) {
        if (between) between();
        rt.Step(kFrame);  // warm-up: first frames start behaviours and fill caches
    }
    std::vector<double> us;
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        if (between) between();
        const long long before = HeapAllocations();
        const auto start = std::chrono::steady_clock::now();
        rt.Step(kFrame);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        allocations += HeapAllocations() - before;
        ++frames;
    }
    const double median = Median(us);
    state.counters["median_us"] = median;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["x_real_time"] = median > 0 ? 1e6 * kFrame / median : 0.0;
}

void BM_GameplayFrame(benchmark::State& state) {
    Game game;
    RunFrames(state, *game.runtime);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Ten times the static colliders: nine copies of each added beside the scene.
void BM_GameplayFrameTenfoldStatics(benchmark::State& state) {
    Game game;
    state.counters["added_colliders"] = AddStaticCopies(*game.runtime, 9);
    RunFrames(state, *game.runtime);
}
BENCHMARK(BM_GameplayFrameTenfoldStatics)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int Tagged(Runtime& rt, const char* tag) {
    int n = 0;
    for (Scene* scene : rt.loadedScenes())
        for (auto& o : scene->objects())
            if (o->CompareTag(tag) && !o->destroyRequested() && o->activeInHierarchy()) ++n;
    return n;
}

// Three customer cars (one at the bay, two queued behind it), six passing cars kept on the road
// (topped up between frames as the road's end removes them), the player by the pump with the nozzle
// in hand, the hose's spring and rope worked every frame.
void BM_ForecourtBusiest(benchmark::State& state) {
    Game game(true);
    Runtime& rt = *game.runtime;
    rt.Step(kFrame);
    GameManager& hub = *GameManager::instance;
    CarSpawningSystem& cars = *hub.carSpawningSystem;
    auto* traffic = cars.GetComponent<RoadCarsSpawner>();
    if (!traffic) std::abort();
    cars.SpawnCars();
    // Until the three cars stand still, at the bay and in the queue.
    int still = 0;
    for (int i = 0; i < 60 * 120 && still < 60; ++i) {
        rt.Step(kFrame);
        still = (cars.count >= 3 && hub.parkSPace->car && hub.parkSPace->car->parked()) ? still + 1 : 0;
    }
    if (still < 60) std::abort();
    // By the pump, the nozzle in hand.
    hub.player->SetPosition(hub.nozzle->transform().position() + glm::vec3(-1.5f, -1.3f, -0.8f));
    rt.Step(kFrame);
    hub.pickObjects->Interact();
    rt.Step(kFrame);
    if (!hub.pickObjects->isPicked) std::abort();
    auto topUp = [&] {
        while (Tagged(rt, "road") < 6)
            traffic->RoadCarSpawner();
    };
    RunFrames(state, rt, topUp);
    state.counters["customer_cars"] = Tagged(rt, "Car");
    state.counters["road_cars"] = Tagged(rt, "road");
    state.counters["nozzle_carried"] = hub.pickObjects->isPicked ? 1 : 0;
}
BENCHMARK(BM_ForecourtBusiest)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
