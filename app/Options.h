#pragma once
// The roadstop command line. Flags are a table (Options.cpp): a new flag is one row with its name,
// value placeholder, help line and the function that stores it, and --help lists it automatically.
// Both "--flag VALUE" and "--flag=VALUE" are accepted.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/SimAdProvider.h"
#include "platform/device/NetworkMode.h"

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool quiet = false;
    bool autoplay = false;      // the autoplay player plays (app/Autoplay.h)
    bool finishFrames = false;  // window runs: each frame waits until it is drawn (for timings)
    std::optional<std::filesystem::path> dataDir;  // none: Application::DefaultDataPath()
    // 0 is a seed like any other: an unseeded run still replays the same game.
    std::uint64_t seed = 0;
    float dt = 1.0f / 60.0f;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<std::string> scene;  // none: the game's first scene
    // Scenes to load in the background, one after the other ("SCENE" or "FROM:SCENE", LoadSequence.h).
    std::vector<std::string> loadAsync;
    std::optional<std::filesystem::path> scenario;
    std::string locale;  // empty: from the environment (Format::SetLocale)
    // None: the game asks the system (auto); a scenario starts with the network on, so its result does
    // not depend on the machine it runs on.
    std::optional<NetworkMode> network;
    // The adverts (AdsSetting.h). None: the simulated provider in the window, none headless or in a
    // scenario (which chooses with its own `ads` set-up).
    std::optional<SimAdConfig> ads;
    // Window runs: write the last frame (--frames N: frame N) as a PNG and exit.
    std::optional<std::filesystem::path> screenshot;
    // Window runs: a PNG of each scene's first frame and each level-unlocked screen's, into this folder.
    std::optional<std::filesystem::path> shots;
};

struct ParsedOptions {
    Options options;
    std::string error;  // one line without the "roadstop: " prefix; empty when the command line is good
    bool ok() const { return error.empty(); }
};

// `args` excludes the program name.
ParsedOptions ParseOptions(std::span<const std::string_view> args);

// The --help text, one flag per line.
std::string HelpText();
