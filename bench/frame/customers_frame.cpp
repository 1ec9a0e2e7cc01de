// What twelve animated customers add to a whole frame in a real window: the gameplay scene seen from
// inside the shop, first empty, then with twelve customers walking in and standing at the counters,
// both measured in one run (vsync off, 1280 x 720 unless told otherwise, each frame ended with glFinish).
// Goal: the twelve add under 25% to the frame. Prints each loop's median frame time, the processor time per
// frame of every thread, the draws and triangles, and the ratio.
//
//   customers_frame_bench [--frames N] [--width W] [--height H] [--shots DIR]  (DIR keeps a picture of each
//   view) (bench/customers_frame.sh runs it headless)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include "app/Startup.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "frontend/GameWindow.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/camera/VirtualCamera.h"
#include "scenes/Scenes.h"
#include "shop/Customer.h"
#include "shop/Spawner.h"

namespace {

double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 400, width = 1280, height = 720;
    std::filesystem::path shots;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--shots")) shots = argv[i + 1];
        if (!std::strcmp(argv[i], "--width")) width = std::max(64, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--height")) height = std::max(64, std::atoi(argv[i + 1]));
    }
    Debug::SetConsoleEcho(false);
    const auto folder =
        std::filesystem::temp_directory_path() / fmt::format("roadstop-customers-frame-{}", ::getpid());
    std::string error, note;
    if (!PrepareDataFolder(folder, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    GameWindow window;
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    if (!window.Open(settings, error, note)) {
        std::cerr << "customers_frame_bench: " << error << "\n";
        return 1;
    }
    auto runtime = BootGame(BootSettings{"en_US", 0}, RegisterGameScenes);
    // Level 5: every counter open and two minutes of patience, so nobody leaves while it is measured.
    Prefs::SetInt(PrefKey::kFirstTime, 1);
    Prefs::SetInt(PrefKey::kLevel, 5);
    Prefs::SetInt(PrefKey::kCash, 1000);
    window.Attach(*runtime);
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
        double medianMs, cpuMs;
        RenderStats stats;
    };
    auto measure = [&](const char* shot) {
        for (int i = 0; i < 30; ++i) {
            window.PumpEvents();
            const std::filesystem::path file = shots / shot;
            window.Frame(1.0f / 60.0f, i == 29 && !shots.empty() ? &file : nullptr, error);
            window.Finish();
        }
        const double cpuStart = CpuMs();
        std::vector<double> ms;
        for (int i = 0; i < frames; ++i) {
            const auto start = Clock::now();
            window.PumpEvents();
            window.Frame(1.0f / 60.0f, nullptr, error);
            window.Finish();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return Result{Median(ms), (CpuMs() - cpuStart) / frames, window.stats()};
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
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
    runtime->Shutdown();
    window.Detach();
    window.Close();
    runtime.reset();
    std::filesystem::remove_all(folder);

    std::cout << fmt::format("frames per loop     {} at {}x{}, vsync off, video driver {}\n", frames, width,
                             height, driver);
    auto line = [](const char* what, const Result& r) {
        return fmt::format(
            "{:<19} median {:.3f} ms/frame, {:.3f} ms processor time  ({} draws, {} renderers, "
            "{} triangles)\n",
            what, r.medianMs, r.cpuMs, r.stats.drawCalls, r.stats.renderers, r.stats.triangles);
    };
    std::cout << line("empty shop", empty);
    std::cout << fmt::format("customers           {} present, {} standing\n", present, standing);
    std::cout << line("12 customers", full);
    std::cout << fmt::format("added               {:+.1f}% (processor time {:+.1f}%)\n",
                             empty.medianMs > 0 ? 100.0 * (full.medianMs / empty.medianMs - 1.0) : 0.0,
                             empty.cpuMs > 0 ? 100.0 * (full.cpuMs / empty.cpuMs - 1.0) : 0.0);
    return 0;
}
