// What twelve animated customers add to a whole frame in a real window: the gameplay scene seen from
// inside the shop, first empty, then with twelve customers walking in and standing at the counters,
// both measured in one run (vsync off, 1280 x 720 unless told otherwise, each frame ended with glFinish).
// Goal: the twelve add under 25% to the frame. Prints each loop's median frame time, the processor time per
// frame of every thread, the draws, triangles and moving sun-shadow casters, the median time of each of
// the renderer's stages (and the UI's), and the ratio; then a third
// loop with the twelve there but nothing of theirs drawn (bodies, head-ups, icons), and the same twelve
// drawn and not drawn in turns of frames, the measure that holds on a busy machine.
//
//   customers_frame_bench [--frames N] [--width W] [--height H] [--shots DIR] [--only empty|twelve|hidden]
//   (DIR keeps a picture of each view; --only measures that loop alone and skips the turns, for a
//   profiler or an instruction count) (bench/customers_frame.sh runs it headless)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "bench/frame/BenchWindow.h"
#include "bench/frame/StageTimes.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "frontend/GameWindow.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/RigidSkin.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UI.h"
#include "shop/Customer.h"
#include "shop/Spawner.h"

int main(int argc, char** argv) {
    int frames = 400, width = 1280, height = 720;
    std::filesystem::path shots;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--shots")) shots = argv[i + 1];
        if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
        if (!std::strcmp(argv[i], "--width")) width = std::max(64, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--height")) height = std::max(64, std::atoi(argv[i + 1]));
    }
    BenchWindow bench("customers_frame");
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    if (!bench.Open(settings)) return 1;
    GameWindow& window = bench.window;
    std::string error;
    Runtime* const runtime = &bench.Boot();
    // Level 5: every counter open and two minutes of patience, so nobody leaves while it is measured.
    Prefs::SetInt(PrefKey::kFirstTime, 1);
    Prefs::SetInt(PrefKey::kLevel, 5);
    Prefs::SetInt(PrefKey::kCash, 1000);
    runtime->LoadSceneNow("Gameplay");
    for (int i = 0; i < 10; ++i)
        runtime->Step(1.0f / 60.0f);
    Spawner* spawner = GameManager::instance->spawner.get();
    spawner->Stop();

    // The shop from its front corner by the door, over the counters; the player stands there too.
    Scene& scene = runtime->activeScene();
    GameObject& eye = scene.CreateObject("BenchEye");
    eye.transform().SetPosition({5.0f, 2.5f, 0.9f});
    GameObject& target = scene.CreateObject("BenchEyeTarget");
    target.transform().SetPosition({12.0f, 0.8f, 6.5f});
    eye.AddComponent<VirtualCamera>().lookAt = target.transform();
    if (GameObject* player = GameObject::FindWithTag("player"))
        player->transform().SetPosition({5.0f, 0.2f, 0.9f});

    for (int i = 0; i < 240; ++i) {  // the cut to the view and its blend
        window.PumpEvents();
        window.Frame(1.0f / 60.0f, nullptr, error);
    }

    using Clock = std::chrono::steady_clock;
    struct Result {
        double medianMs, cpuMs, mainMs;
        RenderStats stats;
        std::string stages;  // the median time of each stage
    };
    StageTimes* record = nullptr;  // the measured loop's stages, each frame
    // One frame, timed on the clock and on the main thread's own processor time.
    auto timedFrame = [&](std::vector<double>& ms, std::vector<double>& main) {
        const auto start = Clock::now();
        const double mainStart = ThreadCpuMs();
        window.PumpEvents();
        window.Frame(1.0f / 60.0f, nullptr, error);
        window.Finish();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        main.push_back(ThreadCpuMs() - mainStart);
        if (record) record->Add(window);
    };
    auto measure = [&](const char* shot) {
        const bool skip = !only.empty() && std::string(shot).find(only) == std::string::npos;
        if (skip) return Result{0.0, 0.0, 0.0, {}, {}};
        for (int i = 0; i < 30; ++i) {
            window.PumpEvents();
            const std::filesystem::path file = shots / shot;
            window.Frame(1.0f / 60.0f, i == 29 && !shots.empty() ? &file : nullptr, error);
            window.Finish();
        }
        const double cpuStart = CpuMs();
        std::vector<double> ms, main;
        StageTimes stages;
        stages.Reserve(static_cast<std::size_t>(frames));
        record = &stages;
        for (int i = 0; i < frames; ++i)
            timedFrame(ms, main);
        record = nullptr;
        return Result{Median(ms), (CpuMs() - cpuStart) / frames, Median(main), window.stats(),
                      stages.Medians()};
    };
    const Result empty = measure("customers-bench-empty.png");
    spawner->maxSpawns = 12;
    for (int k = 0; k < 12; ++k) {
        spawner->Spawn();
        for (int i = 0; i < 120; ++i)
            runtime->Step(1.0f / 60.0f);  // walked in without drawing
    }
    for (int i = 0; i < 60 * 15; ++i)
        runtime->Step(1.0f / 60.0f);  // most of them at their counters
    int standing = 0;
    for (auto& o : spawner->spawned)
        if (const Customer* c = o ? o->GetComponent<Customer>() : nullptr) standing += c->isReady ? 1 : 0;
    const std::size_t present = spawner->spawned.size();
    const Result full = measure("customers-bench-twelve.png");
    // Everything of theirs that is drawn: bodies, head-ups and the products' icons.
    std::vector<Behaviour*> looks;
    for (auto& o : spawner->spawned) {
        if (!o) continue;
        for (RigidSkin* s : o->GetComponentsInChildren<RigidSkin>())
            looks.push_back(s);
        for (Canvas* c : o->GetComponentsInChildren<Canvas>(true))
            looks.push_back(c);
        for (SpriteRenderer* s : o->GetComponentsInChildren<SpriteRenderer>(true))
            looks.push_back(s);
    }
    for (Behaviour* b : looks)
        b->SetEnabled(false);
    const Result hidden = measure("customers-bench-hidden.png");
    for (Behaviour* b : looks)
        b->SetEnabled(true);
    // The same twelve drawn and not drawn in turns of 20 frames, the first 5 of each turn not counted (the
    // frames after a change pay for it): a machine that is busy for a while slows both alike, so the ratio
    // holds where two loops run a second apart may not.
    std::vector<double> shownMs, hiddenMs, shownMain, hiddenMain, ignored, ignoredMain;
    if (only.empty())
        for (int turn = 0; turn < 2 * std::max(1, frames / 15); ++turn) {
            const bool shown = turn % 2 == 0;
            for (Behaviour* b : looks)
                b->SetEnabled(shown);
            for (int i = 0; i < 20; ++i) {
                const bool counted = i >= 5;
                timedFrame(!counted ? ignored
                           : shown  ? shownMs
                                    : hiddenMs,
                           !counted ? ignoredMain
                           : shown  ? shownMain
                                    : hiddenMain);
            }
        }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
    bench.Close();

    std::cout << fmt::format("frames per loop     {} at {}x{}, vsync off, video driver {}\n", frames, width,
                             height, driver);
    auto line = [](const char* what, const Result& r) {
        return fmt::format(
                   "{:<19} median {:.3f} ms/frame, {:.3f} ms processor time, main thread {:.3f} ms  ({} "
                   "draws, "
                   "{} renderers, {} triangles, {} casting into the sun's map as they move)\n",
                   what, r.medianMs, r.cpuMs, r.mainMs, r.stats.drawCalls, r.stats.renderers,
                   r.stats.triangles, r.stats.movingCasters) +
               fmt::format("{:<19} stages {}\n", "", r.stages);
    };
    std::cout << line("empty shop", empty);
    std::cout << fmt::format("customers           {} present, {} standing\n", present, standing);
    std::cout << line("12 customers", full);
    std::cout << line("12 not drawn", hidden);
    auto added = [](double a, double b) { return a > 0 ? 100.0 * (b / a - 1.0) : 0.0; };
    std::cout << fmt::format("added               {:+.1f}% (processor time {:+.1f}%, main thread {:+.1f}%)\n",
                             added(empty.medianMs, full.medianMs), added(empty.cpuMs, full.cpuMs),
                             added(empty.mainMs, full.mainMs));
    if (!shownMs.empty())
        std::cout << fmt::format(
            "in turns            with {:.3f} ms, without {:.3f} ms: added {:+.1f}% (main thread {:.3f} / "
            "{:.3f} ms, "
            "{:+.1f}%)\n",
            Median(shownMs), Median(hiddenMs), added(Median(hiddenMs), Median(shownMs)), Median(shownMain),
            Median(hiddenMain), added(Median(hiddenMain), Median(shownMain)));
    return 0;
}
