#pragma once
// The game's start-up and its headless main loop, shared by the program and the scenario runner so a
// scenario starts the game exactly as a player's launch does.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/SimAdProvider.h"
#include "platform/device/NetworkMode.h"

class Runtime;

// Registers the scenes a run can load: the game's (RegisterGameScenes) or a test's own.
using SceneRegistrar = std::function<void(Runtime&)>;

// Creates the data folder (and its parents) and makes it Application::persistentDataPath(). On failure
// returns false and a one-line reason.
bool PrepareDataFolder(const std::filesystem::path& folder, std::string& error);

struct BootSettings {
    std::string locale;  // empty: from the environment
    std::uint64_t seed = 0;
    NetworkMode network = NetworkMode::Auto;  // --network
    SimAdConfig ads;                          // --ads (off unless set)
};

// The start-up after the data folder, in the order behaviours depend on: the money locale and the
// random state (both used while scenes build and wake), the preferences of the data folder (read in
// Awake), then a runtime with every scene registered and its network mode set. No scene is loaded yet. Any
// runtime of an earlier start must be destroyed first: runtimes nest, and the newest one is current.
std::unique_ptr<Runtime> BootGame(const BootSettings& settings, const SceneRegistrar& registerScenes);

// The scene names a runtime knows, comma-separated, for "unknown scene" messages.
std::string KnownScenes(const Runtime& runtime);

enum class RunEnd {
    Reached,  // the frame count or the game time was reached
    Quit,     // the game asked to quit (Application::Quit)
    Stalled,  // game time stood (almost) still: paused or slowed far down
};

struct RunLimits {
    std::optional<long long> frames;
    std::optional<double> gameSeconds;
};

// A game paused with a tiny time scale would take forever to reach a game-time limit; past this many
// times the frames the limit takes at normal speed, the run gives up and says so instead of hanging.
inline constexpr long long kStallFactor = 100;

// The steps and game-time limits a run accepts. A step below kMinStep is no frame a player could
// see (and far enough below it rounds to 0 as a float, so time would never pass); a limit past
// kMaxGameSeconds (about 32 years) is a typo, not a run anyone waits for.
inline constexpr double kMinStep = 1e-6;
inline constexpr double kMaxGameSeconds = 1e9;

// Steps the runtime on a fixed step until the first limit is reached (a limit left out never stops
// it), the game asks to quit (checked after every frame) or game time stalls. A step that is not
// above 0 cannot reach a game-time limit: it stalls at once.
RunEnd RunFor(Runtime& runtime, float step, const RunLimits& limits);
