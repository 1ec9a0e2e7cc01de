// The game's own logic per frame in the scene the program really plays, headless (no window, null
// sound), started as `roadstop --headless` starts it (a fresh data folder, the program's start-up, no
// figure drawn so none posed: bench::AsHeadless):
//
//  - Level1: the gameplay scene of a returning player at shop level 1 (tutorial done, fuel in stock),
//    with every spawner of the scene running: customer cars to the bay, road traffic, litter. It is
//    measured over 60 s of game time after 20 s of warm-up, so the spawns fall inside the measurement.
//  - Busiest: the busiest moment that really happens, built from the same scene by preferences and
//    time (bench/BusyForecourt.h): shop level 5 open with its cap of 6 customers walking and waiting,
//    3 customer cars at the bay and behind it, 7 road cars, 6 pieces of litter, the nozzle carried and
//    the hose moving as the player steps to and fro, and the simulated adverts' top banner up. 30 s of
//    game time are measured, in 5 rounds that alternate with the empty scene: the same scene at shop
//    level 5 with the banner up and its spawners stopped before their first spawn, the player
//    standing by the pump (`empty_*`). The figures without a prefix are the round whose median is
//    the median; `busy_min_us`/`busy_max_us` and `empty_*` are over the rounds.
//
// Reported per frame: the median, min, max and mean logic time (`*_us`); the process's heap allocations
// (`allocs_median` for a steady frame, `allocs_mean` with the spawns, `allocs_max`), counted over the
// whole process, Bullet's and Recast's mallocs included; and the physics step's, the animators' and
// hand IK's, and the navigation crowd's shares of the logic time (`*_share`).
//
// Goals: Level1 under 15 microseconds, Busiest under 40 (banner up), no allocation in a steady frame.
//
//   gameplay_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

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

// One round of the busiest moment and one of the empty scene, each in a game of its own (one game
// manager at a time), both with the simulated adverts and their banner up.
struct BusyRound {
    bench::Figures busy, empty;
    int customers = 0, walking = 0, waiting = 0, customerCars = 0, roadCars = 0, litter = 0;
    bool nozzleCarried = false;
};

bench::Figures EmptyRound() {
    bench::Game game(busy::SetLevelFivePrefs, bench::BannerAdverts());
    Runtime& rt = *game.runtime;
    busy::BuildEmpty(rt);
    if (!bench::BannerUp(rt)) std::abort();
    const bench::Figures f = bench::Measure(rt, 30 * 60);
    if (!bench::BannerUp(rt)) std::abort();
    return f;
}

void BusyRoundOf(BusyRound& round) {
    bench::Game game(busy::SetLevelFivePrefs, bench::BannerAdverts());
    Runtime& rt = *game.runtime;
    busy::Moment moment = busy::Build(rt);
    for (int i = 0; i < 120; ++i) {
        moment.Between();
        rt.Step(bench::kFrame);
    }
    if (!bench::BannerUp(rt)) std::abort();
    busy::Walkers walkers;
    int frame = 0;
    round.busy = bench::Measure(rt, 30 * 60, [&] {
        moment.Between();
        if (frame++ == 15 * 60) walkers = busy::CustomersWalking();
    });
    if (!bench::BannerUp(rt)) std::abort();
    round.customers = busy::Customers(rt);
    round.walking = walkers.walking;
    round.waiting = walkers.waiting;
    round.customerCars = busy::Tagged(rt, "Car");
    round.roadCars = busy::Tagged(rt, "road");
    round.litter = GameManager::instance->garbageSystem->count;
    round.nozzleCarried = GameManager::instance->pickObjects->isPicked;
}

void BM_Busiest(benchmark::State& state) {
    constexpr int kRounds = 5;
    std::vector<BusyRound> rounds;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            BusyRound round;
            // The order alternates, so the machine's drift falls on both alike.
            if (r % 2 == 0) {
                round.empty = EmptyRound();
                BusyRoundOf(round);
            } else {
                BusyRoundOf(round);
                round.empty = EmptyRound();
            }
            rounds.push_back(round);
        }
    }
    // The figures of the round whose busy median is the median, and each median over the rounds.
    std::sort(rounds.begin(), rounds.end(),
              [](const BusyRound& a, const BusyRound& b) { return a.busy.medianUs < b.busy.medianUs; });
    const BusyRound& mid = rounds[rounds.size() / 2];
    bench::Report(state, mid.busy);
    std::vector<double> busyUs, emptyUs, emptyAllocs;
    for (const BusyRound& r : rounds) {
        busyUs.push_back(r.busy.medianUs);
        emptyUs.push_back(r.empty.medianUs);
        emptyAllocs.push_back(r.empty.allocsMedian);
    }
    state.counters["busy_min_us"] = *std::min_element(busyUs.begin(), busyUs.end());
    state.counters["busy_max_us"] = *std::max_element(busyUs.begin(), busyUs.end());
    state.counters["empty_us"] = bench::Median(emptyUs);
    state.counters["empty_min_us"] = *std::min_element(emptyUs.begin(), emptyUs.end());
    state.counters["empty_max_us"] = *std::max_element(emptyUs.begin(), emptyUs.end());
    state.counters["empty_allocs_median"] = bench::Median(emptyAllocs);
    state.counters["times_empty"] = mid.busy.medianUs / bench::Median(emptyUs);
    state.counters["customers"] = mid.customers;
    state.counters["walking"] = mid.walking;
    state.counters["waiting"] = mid.waiting;
    state.counters["customer_cars"] = mid.customerCars;
    state.counters["road_cars"] = mid.roadCars;
    state.counters["litter"] = mid.litter;
    state.counters["nozzle_carried"] = mid.nozzleCarried ? 1 : 0;
    state.counters["banner_up"] = 1;  // each round aborts without it
}
BENCHMARK(BM_Busiest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
