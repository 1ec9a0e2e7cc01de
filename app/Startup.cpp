#include "app/Startup.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <system_error>

#include "app/Parsing.h"
#include "core/PrefKeys.h"
#include "platform/Application.h"
#include "platform/Format.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/ads/SimAdProvider.h"
#include "platform/device/Device.h"

bool PrepareDataFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        error = fmt::format("cannot use data folder '{}': {}", ClipForMessage(folder.string()),
                            ec ? ec.message() : std::string("it is not a folder"));
        return false;
    }
    Application::SetPersistentDataPath(folder);
    return true;
}

std::unique_ptr<Runtime> BootGame(const BootSettings& settings, const SceneRegistrar& registerScenes) {
    Format::SetLocale(settings.locale);
    Random::InitState(settings.seed);
    Prefs::Open(Application::persistentDataPath() / "preferences.json", PrefKey::kFirstTime);
    auto runtime = std::make_unique<Runtime>();
    runtime->Get<NetworkReachability>().SetMode(settings.network);
    // Before any scene: the advert object takes the manager's settings from it as it is made.
    runtime->Get<SimAdProvider>().Configure(settings.ads);
    if (registerScenes) registerScenes(*runtime);
    return runtime;
}

std::string KnownScenes(const Runtime& runtime) {
    std::string list;
    for (const std::string& name : runtime.SceneNames())
        list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? std::string("none") : list;
}

RunEnd RunFor(Runtime& runtime, float step, const RunLimits& limits) {
    const double startTime = runtime.time;
    long long ran = 0;
    // -1 switches the stall check off, as a run without a game-time limit needs.
    long long stallAfter = -1;
    double timeSlack = 0.0;
    if (limits.gameSeconds) {
        // In doubles, then clamped: a long limit over a short step overflows a whole number.
        const double frames = std::ceil(*limits.gameSeconds / step) * static_cast<double>(kStallFactor) + 1.0;
        // With a limit of 10 seconds and a step of 0.25, 40 frames are needed, so the run gives up
        // after 40 * 100 + 1 = 4001.
        stallAfter = !(step > 0.0f)    ? 0
                     : frames < 9.0e18 ? static_cast<long long>(frames)
                                       : std::numeric_limits<long long>::max();
        // Frame steps are floats: 500 steps of 0.02f sum to just under 10, which must still count as
        // 10 seconds rather than cost a 501st frame.
        timeSlack = 1e-3 * step + 1e-6 * *limits.gameSeconds;
    }
    // The order of the checks settles ties: a quit is reported even if a limit falls on the same
    // frame, and a limit met on the last allowed frame counts as reached, not stalled. All come
    // before the step, so a limit of 0 frames runs none.
    while (true) {
        if (runtime.quitRequested()) return RunEnd::Quit;
        if (limits.frames && ran >= *limits.frames) return RunEnd::Reached;
        if (limits.gameSeconds && runtime.time - startTime >= *limits.gameSeconds - timeSlack)
            return RunEnd::Reached;
        if (stallAfter >= 0 && ran >= stallAfter) return RunEnd::Stalled;
        runtime.Step(step);
        ++ran;
    }
}
