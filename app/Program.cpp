#include "app/Program.h"

#include <fmt/format.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/Autoplay.h"
#include "app/LoadSequence.h"
#include "app/Options.h"
#include "app/Parsing.h"
#include "app/Scenario.h"
#include "app/ScenarioSession.h"
#include "app/SceneShots.h"
#include "core/PrefKeys.h"
#include "platform/Application.h"
#include "platform/AssetError.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/ads/AdService.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/device/Device.h"
#include "scenes/Scenes.h"

namespace {

constexpr int kExitUsage = 2;
// Used when neither a frame count nor a length in seconds was asked for, so a plain headless run
// still ends by itself.
constexpr double kDefaultHeadlessSeconds = 10.0;

// Every line the program writes of its own passes through here: what a user typed or a file held may
// be repeated in it, and must come out as one printable line.
void Say(std::ostream& to, std::string_view line) {
    to << EscapeUnprintable(line) << "\n";
}

int Refuse(std::ostream& err, const std::string& line) {
    Say(err, "roadstop: " + line);
    return kExitUsage;
}

// Money and level come from the Prefs store and the rest from the runtime, so the Runtime object
// must still exist here, though PlayGame has already shut it down.
std::string Summary(Runtime& runtime) {
    return fmt::format("scene={} frames={} game_s={:.2f} cash={} gold={} level={} xp={}",
                       runtime.activeScene().name(), runtime.frameCount, runtime.time,
                       Prefs::GetInt("C_CASH"), Prefs::GetInt("C_GOLD"), Prefs::GetInt("C_LEVEL"),
                       Prefs::GetInt("currentxp"));
}

// The first scene a run names that the game does not have (empty when it has them all).
std::string UnknownScene(const Runtime& runtime, const std::string& first, const LoadSequence& loads) {
    if (!runtime.HasScene(first)) return first;
    for (const std::string& name : loads.SceneNames())
        if (!runtime.HasScene(name)) return name;
    return {};
}

int PlayGame(const Options& options, const ProgramContent& content, std::ostream& out, std::ostream& err) {
    const std::filesystem::path dataDir = options.dataDir.value_or(Application::DefaultDataPath());
    if (std::string error; !PrepareDataFolder(dataDir, error)) return Refuse(err, error);
    const std::unique_ptr<Runtime> runtime =
        BootGame(BootSettings{options.locale, options.seed, options.network.value_or(NetworkMode::Auto),
                              options.ads.value_or(SimAdConfig{})},
                 content.registerScenes);
    // No window: no figure is drawn, so none is posed.
    runtime->Get<AnimatorSystem>().sight = AnimatorSystem::Sight::None;
    LoadSequence loads(options.loadAsync);  // after the runtime: it leaves the runtime's frames first
    const std::string scene = options.scene.value_or(content.firstScene);
    if (std::string unknown = UnknownScene(*runtime, scene, loads); !unknown.empty())
        return Refuse(err, fmt::format("unknown scene '{}' (scenes: {})", ClipForMessage(unknown),
                                       KnownScenes(*runtime)));
    runtime->LoadSceneNow(scene);
    loads.Attach(*runtime);

    RunLimits limits{options.frames, options.seconds};
    if (!limits.frames && !limits.gameSeconds) limits.gameSeconds = kDefaultHeadlessSeconds;
    if (RunFor(*runtime, options.dt, limits) == RunEnd::Stalled)
        err << fmt::format("roadstop: game time stood still at time scale {:.7g}; stopped after {} frames\n",
                           runtime->timeScale, runtime->frameCount);
    runtime->Shutdown();
    out << Summary(*runtime) << "\n";
    return 0;
}

// The game in a window. Falls back to a headless run, saying so, when no window can be had (unless a
// screenshot was asked for, which needs one).
int PlayWindowed(const Options& options, const ProgramContent& content, std::ostream& out,
                 std::ostream& err) {
    const std::filesystem::path dataDir = options.dataDir.value_or(Application::DefaultDataPath());
    if (std::string error; !PrepareDataFolder(dataDir, error)) return Refuse(err, error);
    SimAdConfig windowAds;
    windowAds.enabled = true;
    std::unique_ptr<Runtime> runtime =
        BootGame(BootSettings{options.locale, options.seed, options.network.value_or(NetworkMode::Auto),
                              options.ads.value_or(windowAds)},
                 content.registerScenes);
    // Only a player at a window gets a browser; headless runs and scenarios only log the address.
    runtime->Get<WebOpener>().UseSystemBrowser();
    LoadSequence loads(options.loadAsync);  // after the runtime: it leaves the runtime's frames first
    const std::string scene = options.scene.value_or(content.firstScene);
    if (std::string unknown = UnknownScene(*runtime, scene, loads); !unknown.empty())
        return Refuse(err, fmt::format("unknown scene '{}' (scenes: {})", ClipForMessage(unknown),
                                       KnownScenes(*runtime)));
    WindowRequest request;
    request.frames = options.frames;
    request.seconds = options.seconds;
    request.screenshot = options.screenshot;
    request.fixedStep = options.dt;
    request.finishFrames = options.finishFrames;
    std::unique_ptr<SceneShots> shots;
    if (options.shots) {
        std::error_code ec;
        std::filesystem::create_directories(*options.shots, ec);
        if (ec || !std::filesystem::is_directory(*options.shots))
            return Refuse(err, fmt::format("--shots cannot make the folder '{}'",
                                           ClipForMessage(options.shots->string())));
        shots = std::make_unique<SceneShots>(*options.shots);
        runtime->AddService(shots.get());
        request.frameShot = [&shots] { return shots->TakeShot(); };
    }
    request.boot = [&]() -> Runtime* { return runtime.get(); };
    // The window draws the advert provider's banners and cards and hands it their taps.
    request.adverts = [](Runtime& r) -> AdScreen* { return &r.Get<AdService>().adScreen(); };
    request.start = [&](Runtime& r) {
        r.LoadSceneNow(scene);
        loads.Attach(r);
    };
    const WindowOutcome outcome = content.window(request);
    if (shots) runtime->RemoveService(shots.get());
    if (!outcome.opened) {
        if (options.screenshot) return Refuse(err, "cannot take a screenshot: " + outcome.error);
        if (options.shots) return Refuse(err, "cannot take screenshots: " + outcome.error);
        Say(err, "roadstop: " + outcome.error + "; running headless");
        runtime.reset();
        return PlayGame(options, content, out, err);
    }
    if (outcome.exitCode != 0) {
        Say(err, "roadstop: " + outcome.error);
        return outcome.exitCode;
    }
    if (shots) Say(out, fmt::format("screenshots: {} in {}", shots->count(), shots->folder().string()));
    out << Summary(*runtime) << "\n";
    return 0;
}

constexpr double kAutoplaySeconds = 7200.0;
constexpr int kAutoplayTopLevel = 5;

// The command that plays the same autoplay again: the same seed and limit, from a copy of the data
// folder as it was when this one began.
std::string AutoplayReproduce(const Options& options) {
    std::string line = fmt::format("seed {}; reproduce: roadstop --headless --autoplay --seed {}",
                                   options.seed, options.seed);
    if (options.seconds) line += fmt::format(" --seconds {:g}", *options.seconds);
    if (options.scene) line += " --scene " + *options.scene;
    line += " --data-dir <a copy of the data folder as this run began>";
    return line;
}

// The autoplay player on the game, headless or (with `stepFrame`) in the window. Plays for --seconds,
// or until the top shop level or kAutoplaySeconds; one summary line on `out`, or the failed check's
// line on `err` (exit 1).
int RunAutoplay(const Options& options, const ProgramContent& content, const std::filesystem::path& dataDir,
                const std::function<void(ScenarioSession&)>& prepare, std::ostream& out, std::ostream& err) {
    ScenarioSession session(dataDir, content.registerScenes);
    session.seed = options.seed;
    session.dt = options.dt;
    session.locale = options.locale;
    session.network = options.network.value_or(NetworkMode::On);
    // The autoplay meets the adverts a player meets, unless told otherwise.
    SimAdConfig simulated;
    simulated.enabled = true;
    session.ads = options.ads.value_or(simulated);
    if (prepare) prepare(session);
    std::optional<Autoplay> player;
    try {
        session.Start(options.scene.value_or(content.firstScene));
    } catch (const ScenarioError& e) {
        session.Stop();
        return Refuse(err, e.what());  // an unknown scene
    }
    try {
        AutoplaySettings settings;
        settings.seed = options.seed;
        settings.reproduce = AutoplayReproduce(options);
        settings.trace = std::getenv("ROADSTOP_AUTOPLAY_TRACE") != nullptr;
        settings.adScreen = [&session] {
            return session.runtime() ? AutoplayAdScreen(*session.runtime()) : nullptr;
        };
        player.emplace(session, std::move(settings));
        if (options.seconds)
            player->Play(*options.seconds);
        else
            player->Play(kAutoplaySeconds,
                         [] { return Prefs::GetInt(PrefKey::kLevel, 0) >= kAutoplayTopLevel; });
    } catch (const ScenarioError& e) {
        // The game quitting (the window closed) ends the play; anything else is a failed check.
        if (!session.runtime() || !session.quitRequested()) {
            Say(err, std::string("roadstop: ") + e.what());
            session.Stop();
            return 1;
        }
    }
    const std::string summary = player ? player->Summary() : std::string("autoplay: did not start");
    session.Stop();
    Say(out, summary);
    return 0;
}

int PlayAutoplay(const Options& options, const ProgramContent& content, std::ostream& out,
                 std::ostream& err) {
    const std::filesystem::path dataDir = options.dataDir.value_or(Application::DefaultDataPath());
    if (std::string error; !PrepareDataFolder(dataDir, error)) return Refuse(err, error);
    return RunAutoplay(options, content, dataDir, nullptr, out, err);
}

int PlayAutoplayWindowed(const Options& options, const ProgramContent& content, std::ostream& out,
                         std::ostream& err) {
    const std::filesystem::path dataDir = options.dataDir.value_or(Application::DefaultDataPath());
    if (std::string error; !PrepareDataFolder(dataDir, error)) return Refuse(err, error);
    int exitCode = 0;
    WindowRequest request;
    request.fixedStep = options.dt;
    request.finishFrames = options.finishFrames;
    request.adverts = [](Runtime& r) -> AdScreen* { return &r.Get<AdService>().adScreen(); };
    // The pictures follow the play across every runtime it starts (a restart makes a new one).
    std::unique_ptr<SceneShots> shots;
    bool shooting = false;  // the pictures are a service of the current runtime
    if (options.shots) {
        std::error_code ec;
        std::filesystem::create_directories(*options.shots, ec);
        if (ec || !std::filesystem::is_directory(*options.shots))
            return Refuse(err, fmt::format("--shots cannot make the folder '{}'",
                                           ClipForMessage(options.shots->string())));
        shots = std::make_unique<SceneShots>(*options.shots);
        request.frameShot = [&shots] { return shots->TakeShot(); };
    }
    request.drive = [&](const std::function<void(Runtime&)>& attach, const std::function<bool()>& frame,
                        const std::function<void()>& detach) {
        exitCode = RunAutoplay(
            options, content, dataDir,
            [&](ScenarioSession& s) {
                s.beforeLoad = [&](Runtime& r) {
                    attach(r);
                    if (shots) r.AddService(shots.get());
                    shooting = shots != nullptr;
                };
                s.stepFrame = frame;
                s.afterShutdown = [&] {
                    if (shooting) s.runtime()->RemoveService(shots.get());
                    shooting = false;
                    detach();
                };
            },
            out, err);
    };
    const WindowOutcome outcome = content.window(request);
    if (!outcome.opened) {
        if (options.shots) return Refuse(err, "cannot take screenshots: " + outcome.error);
        Say(err, "roadstop: " + outcome.error + "; running headless");
        return PlayAutoplay(options, content, out, err);
    }
    if (outcome.exitCode != 0) {
        Say(err, "roadstop: " + outcome.error);
        return outcome.exitCode;
    }
    return exitCode;
}

int PlayScenario(const Options& options, const ProgramContent& content, std::ostream& out,
                 std::ostream& err) {
    const std::filesystem::path& file = *options.scenario;
    // Read as the game reads its saves: a regular file of at most Storage::kMaxFileBytes, opened without
    // blocking, so /dev/zero or a FIFO nobody writes to is refused at once instead of eating the memory
    // or waiting for ever.
    std::string why;
    const std::optional<std::string> text = Storage::ReadFile(file, &why);
    if (!text) {
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) why = "it is a folder";
        return Refuse(err, fmt::format("cannot read scenario '{}': {}", ClipForMessage(file.string()), why));
    }
    if (options.dataDir) {
        if (std::string error; !PrepareDataFolder(*options.dataDir, error)) return Refuse(err, error);
    }
    ScenarioOptions scenario;
    scenario.fileName = file.string();
    scenario.dataDir = options.dataDir;
    scenario.seed = options.seed;
    scenario.dt = options.dt;
    scenario.locale = options.locale;
    scenario.network = options.network.value_or(NetworkMode::On);
    scenario.ads = options.ads;
    const ScenarioResult result = RunScenario(*text, scenario, content.registerScenes);
    for (const std::string& line : result.reports)
        Say(out, line);
    Say(result.exitCode == 0 ? out : err, result.message);
    return result.exitCode;
}

int RunOptions(std::span<const std::string_view> args, const ProgramContent& content, std::ostream& out,
               std::ostream& err) {
    const ParsedOptions parsed = ParseOptions(args);
    if (!parsed.ok()) return Refuse(err, parsed.error);
    const Options& options = parsed.options;
    if (options.help) {
        out << HelpText();
        return 0;
    }
    if (options.version) {
        out << "roadstop " ROADSTOP_VERSION "\n";
        return 0;
    }
    if (options.quiet) Debug::SetConsoleEcho(false);
    if (options.autoplay && (options.headless || !content.window)) {
        if (!options.headless)
            err << "roadstop: the window is not available in this build; running headless\n";
        return PlayAutoplay(options, content, out, err);
    }
    if (options.autoplay) return PlayAutoplayWindowed(options, content, out, err);
    if (!options.headless && !options.scenario && content.window)
        return PlayWindowed(options, content, out, err);
    if (!options.headless) err << "roadstop: the window is not available in this build; running headless\n";
    return options.scenario ? PlayScenario(options, content, out, err) : PlayGame(options, content, out, err);
}

}  // namespace

int RunProgram(std::span<const std::string_view> args, const ProgramContent& content, std::ostream& out,
               std::ostream& err) {
    try {
        return RunOptions(args, content, out, err);
    } catch (const AssetError& e) {
        // A data file of the game it cannot start without: one line names it.
        return Refuse(err, ClipForMessage(e.what(), 5 * kEchoLimit));
    }
}

int RoadstopMain(int argc, char** argv, WindowRunner window) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        return RunProgram(args, ProgramContent{RegisterGameScenes, FirstSceneName(), window}, std::cout,
                          std::cerr);
    } catch (const std::exception& e) {
        // A crash report is one line a player can paste, not an abort with no words.
        Say(std::cerr, std::string("roadstop: ") + ClipForMessage(e.what(), 5 * kEchoLimit));
        return 1;
    }
}
