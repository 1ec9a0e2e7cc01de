#pragma once
// The measuring of the headless gameplay benches: a game booted as `roadstop --headless` boots it (a
// fresh data folder, the program's start-up, the gameplay scene), and a run of frames timed one by
// one, with the process's heap allocations of each frame (alloc/CountingNew.h, every allocation of
// the process) and the share of the logic time spent in the physics step, the animators and hand IK,
// and the navigation crowd (the runtime's service timers, on only while measuring).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include "app/Startup.h"
#include "bench/alloc/CountingNew.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/ads/SimAdProvider.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/Scenes.h"

namespace bench {

inline constexpr float kFrame = 1.0f / 60.0f;

// A returning player at shop level 1, tutorial done, with fuel to sell: the scene the program plays.
inline void ReturningAtLevelOne() {
    Prefs::SetInt(PrefKey::kFirstTime, 1);
    Prefs::SetInt(PrefKey::kTutorialFinish, 1);
    Prefs::SetInt(PrefKey::kLevel, 1);
    Prefs::SetInt(PrefKey::kCash, 1000);
    Prefs::SetInt(PrefKey::kNormalFuel, 1000);
    Prefs::SetInt(PrefKey::kHighOctaneFuel, 1000);
    Prefs::SetInt(PrefKey::kDieselFuel, 1000);
}

// The simulated adverts (`--ads sim`) with every load filled at once and every show working: the top
// banner is up within the first frames of the gameplay scene, and the provider idle after that.
inline SimAdConfig BannerAdverts() {
    SimAdConfig config;
    config.enabled = true;
    config.testing = true;
    config.fill = 1.0;
    config.latencyMin = config.latencyMax = 0.0;
    config.showFail = 0.0;
    return config;
}

inline bool BannerUp(Runtime& rt) {
    return rt.Get<SimAdProvider>().screen().banner;
}

// What `roadstop --headless` sets on its runtime: no window draws, so no figure is posed.
inline void AsHeadless(Runtime& rt) {
    rt.Get<AnimatorSystem>().sight = AnimatorSystem::Sight::None;
}

struct Game {
    std::filesystem::path folder;
    std::unique_ptr<Runtime> runtime;

    // `prefs` runs after the start-up and before the gameplay scene loads (a saved game's values).
    // `ads`: the --ads setting (off unless given).
    explicit Game(const std::function<void()>& prefs = {}, const SimAdConfig& ads = {}) {
        Debug::SetConsoleEcho(false);
        folder = std::filesystem::temp_directory_path() / fmt::format("roadstop-logic-bench-{}", ::getpid());
        std::filesystem::remove_all(folder);
        std::string error;
        if (!PrepareDataFolder(folder, error)) std::abort();
        runtime = BootGame(BootSettings{"en_US", 1, NetworkMode::Auto, ads}, RegisterGameScenes);
        AsHeadless(*runtime);
        if (prefs) prefs();
        runtime->LoadSceneNow("Gameplay");
    }
    ~Game() {
        runtime->Shutdown();
        runtime.reset();
        std::filesystem::remove_all(folder);
    }
};

struct Figures {
    double medianUs = 0, minUs = 0, maxUs = 0, meanUs = 0;
    double allocsMedian = 0, allocsMean = 0, allocsMax = 0;
    int allocFrames = 0;                           // frames with any allocation
    double physics = 0, animation = 0, crowd = 0;  // shares of the logic time
};

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// `frames` frames, each timed; `between` runs before each, outside the timing.
inline Figures Measure(Runtime& rt, int frames, const std::function<void()>& between = {}) {
    Runtime::ServiceTimes times;
    std::vector<double> us, allocs;
    us.reserve(static_cast<std::size_t>(frames));
    allocs.reserve(static_cast<std::size_t>(frames));
    double total = 0;
    for (int i = 0; i < frames; ++i) {
        if (between) between();
        rt.serviceTimes = &times;
        const long long before = HeapAllocations();
        const auto start = std::chrono::steady_clock::now();
        rt.Step(kFrame);
        const auto end = std::chrono::steady_clock::now();
        const long long after = HeapAllocations();
        rt.serviceTimes = nullptr;
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        allocs.push_back(static_cast<double>(after - before));
        total += us.back();
    }
    Figures f;
    f.medianUs = Median(us);
    f.minUs = *std::min_element(us.begin(), us.end());
    f.maxUs = *std::max_element(us.begin(), us.end());
    f.meanUs = total / frames;
    f.allocsMedian = Median(allocs);
    f.allocsMax = *std::max_element(allocs.begin(), allocs.end());
    double sum = 0;
    for (double a : allocs) {
        sum += a;
        f.allocFrames += a > 0 ? 1 : 0;
    }
    if (std::getenv("BENCH_ALLOC_FRAMES"))
        for (std::size_t i = 0; i < allocs.size(); ++i)
            if (allocs[i] > 0) std::fprintf(stderr, "frame %zu: %.0f allocations\n", i, allocs[i]);
    f.allocsMean = sum / frames;
    auto share = [&](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < times.seconds.size()
                   ? 1e6 * times.seconds[static_cast<std::size_t>(index)] / total
                   : 0.0;
    };
    f.physics = share(rt.ServiceIndex<PhysicsWorld>());
    f.animation = share(rt.ServiceIndex<AnimatorSystem>());
    f.crowd = share(rt.ServiceIndex<NavMesh>());
    return f;
}

inline void Report(benchmark::State& state, const Figures& f) {
    state.counters["median_us"] = f.medianUs;
    state.counters["min_us"] = f.minUs;
    state.counters["max_us"] = f.maxUs;
    state.counters["mean_us"] = f.meanUs;
    state.counters["allocs_median"] = f.allocsMedian;
    state.counters["allocs_mean"] = f.allocsMean;
    state.counters["allocs_max"] = f.allocsMax;
    state.counters["alloc_frames"] = f.allocFrames;
    state.counters["physics_share"] = f.physics;
    state.counters["anim_share"] = f.animation;
    state.counters["crowd_share"] = f.crowd;
}

}  // namespace bench
