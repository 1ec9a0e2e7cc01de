#pragma once
// The roadstop program: parses the command line and runs the game (or a scenario). Returns the exit
// code: 0 done, 1 a scenario failed, 2 a bad command line, scene or file, or a damaged asset the game
// cannot start without (AssetError; one line on stderr).
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "app/Startup.h"
#include "frontend/Frontend.h"

// `window` plays in a real window (the executable passes the front end's RunWindowed); without one
// every run is headless.
int RoadstopMain(int argc, char** argv, WindowRunner window = nullptr);

// What the program plays: the game's scenes, or a test's.
struct ProgramContent {
    SceneRegistrar registerScenes;
    std::string firstScene;
    WindowRunner window = nullptr;
};

// RoadstopMain with its content and streams passed in; `args` excludes the program name.
int RunProgram(std::span<const std::string_view> args, const ProgramContent& content, std::ostream& out,
               std::ostream& err);
