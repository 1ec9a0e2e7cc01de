// Frame pacing in a real window: the views the game shows, each timed over 1,200 frames, against one
// full-screen pass of the game's own lit shader and a bare clear-and-swap at the same size, all in
// turns (blocks of 50 frames, one view after another, the first 5 frames of each block not counted, as
// they pay for the change of view), so that other work on the machine weighs on all alike.
//
// The scene is the gameplay scene at the busiest moment it really has (BusyForecourt.h: a returning
// player at shop level 5, 6 customers, 3 customer cars, 7 road cars kept on the road, 6 pieces of
// litter, the nozzle in hand), with six more customers let in for the shop's twelve. The views:
//   start view  where the scene's camera first looks as it opens (a returning player's, no opening flight)
//   shop 6      the shop from its front corner by the door, over the counters, six of the twelve drawn
//               (the others' bodies, head-ups and icons hidden; they still walk and wait)
//   shop 12     the same, all twelve drawn
//   forecourt   from behind and above the player by the pump, toward the car at the bay and the road
//   lit pass    one plain face across the whole view, shaded once a pixel by the lit program (sun, its
//               shadow map looked up, fog), and the swap: no game step
//   bare        clear and swap only
// Each frame ends with glFinish, so a software rasteriser's deferred work is counted in its own frame.
// Prints, per view, the p50, p99 and max frame time, p99 over p50, frames over three times the view's
// p50, the median processor time of every thread per frame and the median heap allocations (operator
// new: ours, not the GL driver's); at the end the resident memory of the process and the heap our code
// holds.
//
// --shots DIR keeps a picture of each view, from its first turn. With BENCH_ALLOCATION_CALLERS=K, 120
// more frames of the forecourt follow with every allocation's callers taken, the K most frequent chains
// printed.
//
//   frame_pacing_bench [--frames N] [--width W] [--height H] [--shots DIR]
//   (bench/frame_pacing.sh runs it headless)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/BusyForecourt.h"
#include "bench/alloc/CountingNew.h"
#include "bench/frame/AllocationCallers.h"
#include "bench/frame/BenchWindow.h"
#include "frontend/GameWindow.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "platform/render/RigidSkin.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UI.h"

namespace {

// The resident memory of the process, in MiB (VmRSS).
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0.0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0.0;
}

struct View {
    const char* name;
    std::vector<double> ms, cpu, allocations;
};

}  // namespace

int main(int argc, char** argv) {
    int frames = 1200, width = 1280, height = 720;
    std::filesystem::path shots;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--width")) width = std::max(64, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--height")) height = std::max(64, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--shots")) shots = argv[i + 1];
    }
    BenchWindow bench("frame_pacing");
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    if (!bench.Open(settings)) return 1;
    GameWindow& window = bench.window;
    Runtime& rt = bench.Boot();
    busy::SetLevelFivePrefs();
    rt.LoadSceneNow("Gameplay");
    std::string error;
    auto frame = [&] {
        window.PumpEvents();
        window.Frame(busy::kFrame, nullptr, error);
    };
    for (int i = 0; i < 30; ++i)
        frame();
    const CameraPose start = Camera::main()->pose();
    busy::Moment moment = busy::Build(rt);
    Spawner& spawner = *GameManager::instance->spawner;
    spawner.maxSpawns = 12;
    for (int k = busy::Customers(rt); k < 12; ++k) {
        spawner.Spawn();
        for (int i = 0; i < 120; ++i) {
            moment.Between();
            rt.Step(busy::kFrame);  // walked in without drawing
        }
    }
    for (int i = 0; i < 60 * 15; ++i) {
        moment.Between();
        rt.Step(busy::kFrame);  // most of them at their counters
    }
    for (int i = 0; i < 30; ++i) {
        moment.Between();
        frame();
    }
    // The forecourt: from behind and above where the player stands by the pump, toward the car at the
    // bay, the road beyond.
    glm::vec3 bay = moment.stand + glm::vec3(0.0f, 0.0f, 4.0f);
    if (ParkSPace* park = GameManager::instance->parkSPace.get(); park && park->car)
        bay = park->car->transform().position();
    const glm::vec3 away = glm::normalize(glm::vec3(moment.stand.x - bay.x, 0.0f, moment.stand.z - bay.z));
    const glm::vec3 forecourtEye = moment.stand + away * 4.0f + glm::vec3(0.0f, 2.6f, 0.0f);
    // One shot the bench moves from view to view (no blend: the same camera stays live).
    Scene& scene = rt.activeScene();
    GameObject& eye = scene.CreateObject("BenchEye");
    GameObject& target = scene.CreateObject("BenchEyeTarget");
    VirtualCamera& shot = eye.AddComponent<VirtualCamera>();
    shot.lookAt = target.transform();
    auto look = [&](const glm::vec3& from, const glm::vec3& to, float fieldOfView) {
        eye.transform().SetPosition(from);
        target.transform().SetPosition(to);
        shot.fieldOfView = fieldOfView;
    };
    auto lookAlong = [&](const CameraPose& pose) {
        look(pose.position, pose.position + pose.forward() * 10.0f, pose.fieldOfView);
    };
    // Six of the twelve customers' looks, hidden for the shop with six.
    std::vector<Behaviour*> sixLooks;
    int seen = 0;
    for (auto& o : spawner.spawned) {
        if (!o || seen++ % 2 == 1) continue;
        for (RigidSkin* s : o->GetComponentsInChildren<RigidSkin>())
            sixLooks.push_back(s);
        for (Canvas* c : o->GetComponentsInChildren<Canvas>(true))
            sixLooks.push_back(c);
        for (SpriteRenderer* s : o->GetComponentsInChildren<SpriteRenderer>(true))
            sixLooks.push_back(s);
    }
    const std::size_t present = spawner.spawned.size();
    lookAlong(start);
    for (int i = 0; i < 240; ++i) {  // the cut to the bench's shot and its blend
        moment.Between();
        frame();
    }

    std::vector<View> views = {{"start view", {}, {}, {}}, {"shop 6", {}, {}, {}},   {"shop 12", {}, {}, {}},
                               {"forecourt", {}, {}, {}},  {"lit pass", {}, {}, {}}, {"bare", {}, {}, {}}};
    for (View& v : views) {
        v.ms.reserve(static_cast<std::size_t>(frames));
        v.cpu.reserve(static_cast<std::size_t>(frames));
        v.allocations.reserve(static_cast<std::size_t>(frames));
    }
    const glm::ivec2 size = window.drawableSize();
    constexpr int kBlock = 50, kSkip = 5;
    using Clock = std::chrono::steady_clock;
    while (views.back().ms.size() < static_cast<std::size_t>(frames)) {
        for (std::size_t k = 0; k < views.size(); ++k) {
            View& v = views[k];
            for (Behaviour* b : sixLooks)
                b->SetEnabled(k != 1);
            if (k == 0) lookAlong(start);
            if (k == 1 || k == 2) look({5.0f, 2.5f, 0.9f}, {12.0f, 0.8f, 6.5f}, 60.0f);
            if (k == 3) look(forecourtEye, bay, 60.0f);
            for (int i = 0; i < kBlock + kSkip && v.ms.size() < static_cast<std::size_t>(frames); ++i) {
                const long long before = HeapAllocations();
                const double cpuStart = CpuMs();
                const auto begin = Clock::now();
                window.PumpEvents();
                const bool keep = !shots.empty() && v.ms.empty() && i == kSkip - 1;
                const std::filesystem::path file = shots / fmt::format("pacing-{}.png", k);
                if (k < 4) {
                    moment.Between();
                    window.Frame(busy::kFrame, keep ? &file : nullptr, error);
                } else if (k == 4) {
                    window.renderer().DrawLitPass(start, size.x, size.y);
                    if (keep) window.SaveScreenshot(file, error);
                    SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow());
                } else {
                    window.ClearAndSwap();
                }
                window.Finish();
                if (i < kSkip) continue;
                v.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                v.cpu.push_back(CpuMs() - cpuStart);
                v.allocations.push_back(static_cast<double>(HeapAllocations() - before));
            }
        }
    }
    for (Behaviour* b : sixLooks)
        b->SetEnabled(true);
    const double resident = ResidentMiB();
    const double heap = static_cast<double>(HeapBytesInUse()) / (1024.0 * 1024.0);
    if (const char* top = std::getenv("BENCH_ALLOCATION_CALLERS")) {
        look(forecourtEye, bay, 60.0f);
        allocation_callers::Start(200000);
        for (int i = 0; i < 120; ++i) {
            moment.Between();
            frame();
        }
        allocation_callers::Stop();
        allocation_callers::Report(120, static_cast<std::size_t>(std::max(1, std::atoi(top))));
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
    const int customers = busy::Customers(rt);
    bench.Close();

    std::cout << fmt::format(
        "{} frames a view at {}x{}, vsync off, video driver {}, in turns of {}; {} customers "
        "present ({} spawned)\n",
        frames, size.x, size.y, driver, kBlock, customers, present);
    std::cout << fmt::format("{:<11} {:>8} {:>8} {:>8} {:>8} {:>6} {:>10} {:>12}\n", "view", "p50 ms",
                             "p99 ms", "max ms", "p99/p50", ">3x", "cpu ms", "allocations");
    for (View& v : views) {
        std::vector<double> sorted = v.ms;
        std::sort(sorted.begin(), sorted.end());
        const double p50 = sorted[sorted.size() / 2];
        const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        const auto over =
            std::count_if(sorted.begin(), sorted.end(), [&](double t) { return t > 3.0 * p50; });
        std::cout << fmt::format("{:<11} {:>8.3f} {:>8.3f} {:>8.3f} {:>8.2f} {:>6} {:>10.3f} {:>12.0f}\n",
                                 v.name, p50, p99, sorted.back(), p99 / p50, over, Median(v.cpu),
                                 Median(v.allocations));
    }
    std::cout << fmt::format("resident memory {:.0f} MiB; heap held by our code {:.1f} MiB\n", resident,
                             heap);
    return 0;
}
