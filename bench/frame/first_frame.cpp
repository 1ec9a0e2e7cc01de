// Start to the first gameplay frame in a window, as the program starts it (window and sound device,
// the game's boot, the gameplay scene, one frame finished on the GPU), with the time of each part.
// The whole-process time of a run also holds the exit (which waits for the sound device's worker to
// finish the clip at hand), so this one stops the clock at the end of the first frame: counted from
// the launch when bench/startup_time.sh hands the launch time over (ROADSTOP_LAUNCH_NS, ns since the
// epoch), else from main.
//
//   first_frame_bench [--width W] [--height H]
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <fmt/format.h>
#include <unistd.h>

#include "bench/frame/BenchWindow.h"
#include "frontend/GameWindow.h"
#include "platform/Runtime.h"

namespace {
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

int main(int argc, char** argv) {
    const double mainMs = NowMs();
    const char* launch = std::getenv("ROADSTOP_LAUNCH_NS");
    const double startMs = launch ? std::strtod(launch, nullptr) / 1e6 : mainMs;
    int width = 1280, height = 720;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--width")) width = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--height")) height = std::atoi(argv[i + 1]);
    }
    BenchWindow bench("first_frame");
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    if (!bench.Open(settings)) return 1;
    GameWindow& window = bench.window;
    std::string error;
    const double openedMs = NowMs();
    Runtime* const runtime = &bench.Boot();
    runtime->LoadSceneNow("Gameplay");
    const double loadedMs = NowMs();
    window.PumpEvents();
    window.Frame(1.0f / 60.0f, nullptr, error);
    window.Finish();
    const double frameMs = NowMs();

    std::cout << fmt::format(
        "start to first frame {:.1f} ms (process start {:.1f}, window and sound {:.1f}, boot and scene "
        "{:.1f}, first frame {:.1f})\n",
        frameMs - startMs, mainMs - startMs, openedMs - mainMs, loadedMs - openedMs, frameMs - loadedMs);
    bench.Close();
    return 0;
}
