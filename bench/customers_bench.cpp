// What walk-in customers add to a headless frame of the gameplay scene: twelve of them walking in and
// standing at their counters (navigation agents, animators, hand IK, their behaviours and head-ups)
// against the same scene with the shop empty, both measured in one run. Goal: under 150 microseconds
// of game logic per frame for the twelve.
//
// The shop is at level 5 (every counter open, two minutes of patience, so nobody leaves while it is
// measured) with the spawner's cap raised to 12; customers come one every 2 s of game time, so while
// it is measured some still walk and the others stand. Reports the median frame of each
// (`empty_us`, `customers_us`), their difference (`added_us`), and how many were walking and standing
// in the middle of the measurement.
//
//   customers_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "app/Startup.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "scenes/Scenes.h"
#include "shop/Customer.h"
#include "shop/CustomerAgent.h"
#include "shop/Spawner.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCustomers = 12;
constexpr int kMeasured = 1800;  // 30 s of game time

struct Game {
    std::filesystem::path folder;
    std::unique_ptr<Runtime> runtime;

    Game() {
        Debug::SetConsoleEcho(false);
        folder =
            std::filesystem::temp_directory_path() / fmt::format("roadstop-customers-bench-{}", ::getpid());
        std::filesystem::remove_all(folder);
        std::string error;
        if (!PrepareDataFolder(folder, error)) std::abort();
        runtime = BootGame(BootSettings{"en_US", 1}, RegisterGameScenes);
        Prefs::SetInt(PrefKey::kFirstTime, 1);
        Prefs::SetInt(PrefKey::kLevel, 5);
        Prefs::SetInt(PrefKey::kCash, 1000);
        runtime->LoadSceneNow("Gameplay");
    }
    ~Game() {
        runtime->Shutdown();
        runtime.reset();
        std::filesystem::remove_all(folder);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double TimedStep(Runtime& rt) {
    const auto start = std::chrono::steady_clock::now();
    rt.Step(kFrame);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_TwelveCustomersLogic(benchmark::State& state) {
    Game game;
    Runtime& rt = *game.runtime;
    Spawner* spawner = GameManager::instance->spawner.get();
    for (int i = 0; i < 120; ++i)
        rt.Step(kFrame);
    spawner->Stop();  // the empty shop first
    for (int i = 0; i < 60; ++i)
        rt.Step(kFrame);
    std::vector<double> empty, full;
    int walking = 0, standing = 0;
    for (auto _ : state) {
        empty.clear();
        full.clear();
        for (int i = 0; i < kMeasured; ++i)
            empty.push_back(TimedStep(rt));
        spawner->maxSpawns = kCustomers;
        for (int k = 0; k < kCustomers; ++k) {
            spawner->Spawn();
            for (int i = 0; i < 120; ++i)
                rt.Step(kFrame);
        }
        for (int i = 0; i < kMeasured; ++i) {
            full.push_back(TimedStep(rt));
            if (i == kMeasured / 2) {
                walking = standing = 0;
                for (auto& o : spawner->spawned)
                    if (const Customer* c = o ? o->GetComponent<Customer>() : nullptr)
                        (c->isReady ? standing : walking) += 1;
            }
        }
        spawner->Stop();
        for (int i = 0; i < 60; ++i)
            rt.Step(kFrame);
    }
    const double e = Median(empty), f = Median(full);
    state.counters["empty_us"] = e;
    state.counters["customers_us"] = f;
    state.counters["added_us"] = f - e;
    state.counters["walking"] = walking;
    state.counters["standing"] = standing;
}
BENCHMARK(BM_TwelveCustomersLogic)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
