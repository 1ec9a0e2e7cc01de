// The advert layer's cost to a gameplay frame: the level-1 scene with the top banner up and the
// provider idle (nothing loading, no card) against the same scene with adverts off, in rounds that
// alternate the two so the machine's drift falls on both alike. Reports each side's median logic time
// per frame, the difference, and the heap allocations per frame of each (the process's, so any the
// advert layer makes show as a difference).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/LogicFrames.h"

namespace {

constexpr int kRounds = 6;
constexpr int kWarmFrames = 240;  // the SDK up, the first adverts loaded, the scene settled
constexpr int kFrames = 600;

bench::Figures Round(bool adverts) {
    bench::Game game(bench::ReturningAtLevelOne, adverts ? bench::BannerAdverts() : SimAdConfig{});
    Runtime& rt = *game.runtime;
    rt.RunFrames(kWarmFrames, bench::kFrame);
    if (adverts && !bench::BannerUp(rt)) std::abort();  // the banner must be up
    return bench::Measure(rt, kFrames);
}

void BM_BannerUpAgainstAdvertsOff(benchmark::State& state) {
    std::vector<double> on, off, allocOn, allocOff;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            const bench::Figures a = Round(r % 2 == 0);
            const bench::Figures b = Round(r % 2 != 0);
            const bench::Figures& withAds = r % 2 == 0 ? a : b;
            const bench::Figures& without = r % 2 == 0 ? b : a;
            on.push_back(withAds.medianUs);
            off.push_back(without.medianUs);
            allocOn.push_back(withAds.allocsMean);
            allocOff.push_back(without.allocsMean);
        }
    }
    state.counters["median_us_banner"] = bench::Median(on);
    state.counters["median_us_off"] = bench::Median(off);
    state.counters["extra_us"] = bench::Median(on) - bench::Median(off);
    state.counters["allocs_per_frame_banner"] = bench::Median(allocOn);
    state.counters["allocs_per_frame_off"] = bench::Median(allocOff);
}
BENCHMARK(BM_BannerUpAgainstAdvertsOff)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
