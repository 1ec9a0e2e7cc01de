#pragma once
// The scenario runner: plays a scenario file (docs/scenarios.md) as a player would, headless, and
// checks its expectations. `roadstop --headless --scenario FILE` calls it with the game's scenes;
// tests call it with scenes of their own.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Startup.h"
#include "platform/ads/SimAdProvider.h"
#include "platform/device/NetworkMode.h"

struct ScenarioOptions {
    std::string fileName = "scenario";  // the FILE of "FILE:LINE:" in messages
    // Where the game keeps its files. None: a fresh temporary folder (mkdtemp under $TMPDIR or /tmp),
    // removed when the run ends; a given folder is created if missing and kept.
    std::optional<std::filesystem::path> dataDir;
    // Defaults for the scenario's own seed, dt, locale and network set-up commands. The network is on
    // unless a scenario switches it off, so a scenario plays the same on a machine with no network.
    std::uint64_t seed = 0;
    float dt = 1.0f / 60.0f;
    std::string locale;
    NetworkMode network = NetworkMode::On;
    // --ads; none: off unless the scenario sets adverts up with `ads`.
    std::optional<SimAdConfig> ads;
};

struct ScenarioResult {
    int exitCode = 0;  // 0 all held; 1 a bad line or a failed expectation
    // "scenario passed: N expectations", or "FILE:LINE: <what was expected>, saw <what was seen>".
    std::string message;
    int expectations = 0;  // held before the end or the failure
    // Lines for the person running it, printed before the message (each autoplay's summary).
    std::vector<std::string> reports;
};

struct ScenarioFault {
    int line = 0;
    std::string what;
};

// Reads and checks every line of `text` as RunScenario does before it plays anything, and plays
// nothing: the first bad line, or nothing when every line is good.
std::optional<ScenarioFault> CheckScenario(std::string_view text);

// Plays `text` from a fresh game start. The whole text is checked for bad lines before anything
// runs. Afterwards the game is shut down (preferences flushed), the preferences store is reset and the
// data path restored, so one run leaves nothing behind for the next.
ScenarioResult RunScenario(std::string_view text, const ScenarioOptions& options,
                           const SceneRegistrar& registerScenes);
