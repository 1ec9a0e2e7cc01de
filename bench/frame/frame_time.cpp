// Whole frames in a real window: the gameplay scene (the runtime's step, the world, the UI, the swap)
// against a bare loop that only clears and swaps the same window, both with vsync off at 1280 × 720
// and measured in one run. Each frame ends with glFinish, so a software rasteriser's deferred work is
// counted in the frame that asked for it. Prints the median frame time of each loop and their ratio,
// and the processor time per frame of every thread together (steadier than the clock when the machine
// is busy with other work), and the heap allocations of a gameplay frame (an operator new below
// counts them; the rasteriser's own threads are counted too when they allocate through it), and the
// median time of each of the renderer's stages in it (and the UI's). The
// gameplay frame is also timed with the sun's shadow filtered and with one plain look-up, in
// alternating blocks, for the filter's cost.
//
// With BENCH_SLOW_FRAMES set, every frame of a loop over twice its median or with over 30 allocations
// is listed with its time and allocations. With BENCH_ALLOCATION_CALLERS=K, 120 more gameplay frames
// are run after the measured ones with every allocation's callers taken, and the K most frequent
// chains of callers printed with their allocations a frame.
//
// The gameplay loop's frame times are also given as p50, p99 and max, with the frames over three times
// the median counted. --warmup sets the frames run before each loop is measured (30: the first uploads
// and caches; a newcomer's opening flight over the station takes about 660). --shots keeps a picture of
// every 100th measured gameplay frame in DIR (frame-0100.png, ...), to compare two builds pixel for
// pixel; writing it slows that frame.
//
//   frame_time_bench [--frames N] [--warmup N] [--width W] [--height H] [--shots DIR]
//   (bench/frame_time.sh runs it headless)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "bench/alloc/CountingNew.h"
#include "bench/frame/AllocationCallers.h"
#include "bench/frame/BenchWindow.h"
#include "bench/frame/StageTimes.h"
#include "frontend/GameWindow.h"
#include "platform/Runtime.h"

int main(int argc, char** argv) {
    int frames = 600, width = 1280, height = 720, warmup = 30;
    std::filesystem::path shots;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--width")) width = std::max(64, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--height")) height = std::max(64, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--warmup")) warmup = std::max(0, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--shots")) shots = argv[i + 1];
    }
    BenchWindow bench("frame_time");
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    if (!bench.Open(settings)) return 1;
    GameWindow& window = bench.window;
    std::string error;
    Runtime* const runtime = &bench.Boot();
    runtime->LoadSceneNow("Gameplay");

    using Clock = std::chrono::steady_clock;
    struct Result {
        double medianMs;
        double cpuMs;        // per frame, all threads
        double allocations;  // median per frame
        double p99Ms, maxMs;
        int over3;  // frames over three times the median
        // The frames that built the station's still batch again, and those that built only the small
        // one: how many, and their median time.
        int stationFrames = 0, settledFrames = 0;
        double stationMs = 0.0, settledMs = 0.0;
    };
    StageTimes stages;
    stages.Reserve(static_cast<std::size_t>(frames + warmup));
    StageTimes* record = nullptr;  // the gameplay loop's stages, each frame
    auto measure = [&](auto&& frame) {
        for (int i = 0; i < warmup; ++i)
            frame(-1);  // warm-up: first uploads, font atlas, caches
        const double cpuStart = CpuMs();
        std::vector<double> ms, allocations;
        ms.reserve(static_cast<std::size_t>(frames));
        allocations.reserve(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            const long long before = HeapAllocations();
            const auto start = Clock::now();
            frame(i);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            allocations.push_back(static_cast<double>(HeapAllocations() - before));
        }
        if (std::getenv("BENCH_SLOW_FRAMES")) {
            // Each frame over twice the median or with over 30 allocations (the spawns show here).
            const double median = Median(ms);
            for (std::size_t i = 0; i < ms.size(); ++i)
                if (ms[i] > 2.0 * median || allocations[i] > 30)
                    std::cerr << fmt::format(
                        "frame {}: {:.2f} ms ({:.1f}x the median), {:.0f} allocations{}\n", i, ms[i],
                        ms[i] / median, allocations[i], record ? record->Frame(i + 30) : std::string());
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double median = Median(ms);
        const auto over3 = std::count_if(ms.begin(), ms.end(), [&](double t) { return t > 3.0 * median; });
        Result r{median,
                 (CpuMs() - cpuStart) / frames,
                 Median(allocations),
                 sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)],
                 sorted.back(),
                 static_cast<int>(over3)};
        if (record) {
            std::vector<double> station, settled;
            for (std::size_t i = 0; i < ms.size(); ++i) {
                const std::size_t k = i + static_cast<std::size_t>(warmup);
                if (k < record->station.size() && record->station[k])
                    station.push_back(ms[i]);
                else if (k < record->settled.size() && record->settled[k])
                    settled.push_back(ms[i]);
            }
            r.stationFrames = static_cast<int>(station.size());
            r.settledFrames = static_cast<int>(settled.size());
            r.stationMs = Median(station);
            r.settledMs = Median(settled);
        }
        return r;
    };
    auto gameFrame = [&](int measured) {
        window.PumpEvents();
        const std::filesystem::path shot = shots / fmt::format("frame-{:04}.png", measured);
        const bool keep = !shots.empty() && measured > 0 && measured % 100 == 0;
        window.Frame(1.0f / 60.0f, keep ? &shot : nullptr, error);
        window.Finish();
        if (record) record->Add(window);
    };
    record = &stages;
    const Result game = measure(gameFrame);
    record = nullptr;
    if (const char* top = std::getenv("BENCH_ALLOCATION_CALLERS")) {
        // 120 more gameplay frames with each allocation's callers taken.
        allocation_callers::Start(200000);
        for (int i = 0; i < 120; ++i)
            gameFrame(-1);
        allocation_callers::Stop();
        allocation_callers::Report(120, static_cast<std::size_t>(std::max(1, std::atoi(top))));
    }
    const RenderStats stats = window.stats();
    // The shadow filter's cost: gameplay frames with the sun's map filtered (two look-ups, a bias
    // scaled by each face's slope) and with one plain look-up, in alternating blocks so that other work
    // on the machine weighs on both alike.
    std::vector<double> filtered, plain;
    double filteredCpu = 0.0, plainCpu = 0.0;
    constexpr int kBlock = 25;
    for (int block = 0; block < 2 * std::max(1, frames / kBlock); ++block) {
        const bool on = block % 2 == 0;
        window.renderer().SetShadowFiltering(on);
        for (int i = 0; i < 3; ++i)
            gameFrame(-1);  // the rebuilt shaders' first draws
        const double cpuStart = CpuMs();
        for (int i = 0; i < kBlock; ++i) {
            const auto start = Clock::now();
            gameFrame(-1);
            (on ? filtered : plain)
                .push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        (on ? filteredCpu : plainCpu) += CpuMs() - cpuStart;
    }
    window.renderer().SetShadowFiltering(true);
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
    const Result bare = measure([&](int) {
        window.PumpEvents();
        window.ClearAndSwap();
        window.Finish();
    });
    bench.Close();

    std::cout << fmt::format("frames per loop     {}\n", frames);
    std::cout << fmt::format("window              {}x{}, vsync off, video driver {}\n", width, height,
                             driver);
    std::cout << fmt::format(
        "gameplay scene      median {:.3f} ms/frame, {:.3f} ms processor time  ({} world draws, {} "
        "triangles)\n",
        game.medianMs, game.cpuMs, stats.drawCalls, stats.triangles);
    std::cout << fmt::format(
        "gameplay pacing     p50 {:.3f}, p99 {:.3f}, max {:.3f} ms: p99/p50 {:.2f}, {} frames over 3x the "
        "median\n",
        game.medianMs, game.p99Ms, game.maxMs, game.p99Ms / game.medianMs, game.over3);
    std::cout << fmt::format(
        "still batch rebuilds {} frames with the station's, median {:.3f} ms; {} with the small one's alone, "
        "median {:.3f} ms\n",
        game.stationFrames, game.stationMs, game.settledFrames, game.settledMs);
    std::cout << fmt::format("stages              {} (median per gameplay frame)\n", stages.Medians());
    std::cout << fmt::format(
        "moving casters      {:.2f} cast into the sun's map, {:.2f} drawn into it (mean a frame)\n",
        stages.PerFrame(stages.movingCasters), stages.PerFrame(stages.castersDrawn));
    std::cout << fmt::format(
        "heap allocations    {:.0f} per gameplay frame (median), {:.0f} per bare frame\n", game.allocations,
        bare.allocations);
    std::cout << fmt::format("bare clear + swap   median {:.3f} ms/frame, {:.3f} ms processor time\n",
                             bare.medianMs, bare.cpuMs);
    const double filteredMs = Median(filtered), plainMs = Median(plain);
    const double filteredCpuMs = filtered.empty() ? 0.0 : filteredCpu / static_cast<double>(filtered.size());
    const double plainCpuMs = plain.empty() ? 0.0 : plainCpu / static_cast<double>(plain.size());
    std::cout << fmt::format(
        "shadow filter       median {:.3f} ms/frame filtered, {:.3f} ms with one plain look-up: {:+.1f}%; "
        "processor time {:.3f} against {:.3f} ms: {:+.1f}%\n",
        filteredMs, plainMs, plainMs > 0 ? (filteredMs / plainMs - 1.0) * 100.0 : 0.0, filteredCpuMs,
        plainCpuMs, plainCpuMs > 0 ? (filteredCpuMs / plainCpuMs - 1.0) * 100.0 : 0.0);
    std::cout << fmt::format("ratio               {:.2f} (processor time {:.2f})\n",
                             bare.medianMs > 0 ? game.medianMs / bare.medianMs : 0.0,
                             bare.cpuMs > 0 ? game.cpuMs / bare.cpuMs : 0.0);
    return 0;
}
