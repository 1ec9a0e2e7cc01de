#pragma once
// What every windowed benchmark does first: a fresh data folder under the temporary folder, named for
// the benchmark and the process, and the game's window opened over it. False, with the reason printed,
// when either fails.
#include <filesystem>
#include <iostream>
#include <string>

#include <fmt/format.h>
#include <unistd.h>

#include "app/Startup.h"
#include "frontend/GameWindow.h"

inline bool OpenBenchWindow(const char* name, const WindowSettings& settings, GameWindow& window,
                            std::filesystem::path& folder) {
    folder = std::filesystem::temp_directory_path() / fmt::format("roadstop-{}-{}", name, ::getpid());
    std::string error, note;
    if (!PrepareDataFolder(folder, error)) {
        std::cerr << error << "\n";
        return false;
    }
    if (!window.Open(settings, error, note)) {
        std::cerr << name << "_bench: " << error << "\n";
        return false;
    }
    return true;
}
