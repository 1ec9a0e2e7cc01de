// The game's own logic per frame in the scene the program really plays, headless (no window, null
// sound), started as `roadstop --headless` starts it (a fresh data folder, the program's start-up, no
// figure drawn so none posed: bench::AsHeadless):
//
//  - Level1: the gameplay scene of a returning player at shop level 1 (tutorial done, fuel in stock),
//    with every spawner of the scene running: customer cars to the bay, road traffic, litter. It is
//    measured over 60 s of game time after 20 s of warm-up, so the spawns fall inside the measurement.
//  - Busiest: the busiest moment that really happens, built from the same scene by preferences and
//    time (bench/BusyForecourt.h): shop level 5 open with its cap of 6 customers, 3 customer cars at
//    the bay and behind it, 7 road cars, 6 pieces of litter, the nozzle carried and the hose moving as
//    the player steps to and fro. 30 s of game time are measured.
//
// Reported per frame: the median, min, max and mean logic time (`*_us`); the process's heap allocations
// (`allocs_median` for a steady frame, `allocs_mean` with the spawns, `allocs_max`), counted over the
// whole process, Bullet's and Recast's mallocs included; and the physics step's, the animators' and
// hand IK's, and the navigation crowd's shares of the logic time (`*_share`).
//
// Goals: Level1 under 15 microseconds, Busiest under 40, no allocation in a steady frame.
//
//   gameplay_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include "bench/BusyForecourt.h"
#include "bench/LogicFrames.h"
#include "core/PrefKeys.h"
#include "platform/Prefs.h"

namespace {

void BM_Level1(benchmark::State& state) {
    bench::Game game(bench::ReturningAtLevelOne);
    Runtime& rt = *game.runtime;
    rt.RunFrames(20 * 60, bench::kFrame);
    bench::Figures f;
    for (auto _ : state)
        f = bench::Measure(rt, 60 * 60);
    bench::Report(state, f);
}
BENCHMARK(BM_Level1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Busiest(benchmark::State& state) {
    bench::Game game(busy::SetLevelFivePrefs);
    Runtime& rt = *game.runtime;
    busy::Moment moment = busy::Build(rt);
    for (int i = 0; i < 120; ++i) {
        moment.Between();
        rt.Step(bench::kFrame);
    }
    bench::Figures f;
    for (auto _ : state)
        f = bench::Measure(rt, 30 * 60, [&] { moment.Between(); });
    bench::Report(state, f);
    state.counters["customers"] = busy::Customers(rt);
    state.counters["customer_cars"] = busy::Tagged(rt, "Car");
    state.counters["road_cars"] = busy::Tagged(rt, "road");
    state.counters["litter"] = GameManager::instance->garbageSystem->count;
    state.counters["nozzle_carried"] = GameManager::instance->pickObjects->isPicked ? 1 : 0;
}
BENCHMARK(BM_Busiest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
