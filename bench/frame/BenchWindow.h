#pragma once
// What every windowed benchmark shares: a fresh data folder under the temporary folder, named for the
// benchmark and the process, the game's window opened over it, the game booted and attached to it, and
// all of it shut down and removed again, in the order the program itself uses; and the clocks and the
// median the benchmarks report with.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/Startup.h"
#include "frontend/GameWindow.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "scenes/Scenes.h"

class BenchWindow {
public:
    explicit BenchWindow(std::string name) : name_(std::move(name)) {}
    ~BenchWindow() { Close(); }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    // Quiets the log's console echo, makes the data folder and opens the window. False, with the
    // reason printed, when either fails.
    bool Open(const WindowSettings& settings) {
        Debug::SetConsoleEcho(false);
        folder = std::filesystem::temp_directory_path() / fmt::format("roadstop-{}-{}", name_, ::getpid());
        std::string error, note;
        if (!PrepareDataFolder(folder, error)) {
            std::cerr << error << "\n";
            return false;
        }
        if (!window.Open(settings, error, note)) {
            std::cerr << name_ << "_bench: " << error << "\n";
            return false;
        }
        return true;
    }
    // Boots the game with its scenes (no scene loaded yet) and attaches it to the window.
    Runtime& Boot() {
        runtime = BootGame(BootSettings{"en_US", 0}, RegisterGameScenes);
        window.Attach(*runtime);
        return *runtime;
    }
    // Shuts the game down, closes the window and removes the data folder; again does nothing.
    void Close() {
        if (runtime) runtime->Shutdown();
        window.Detach();
        window.Close();
        runtime.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
        folder.clear();
    }

    GameWindow window;
    std::unique_ptr<Runtime> runtime;
    std::filesystem::path folder;

private:
    std::string name_;
};

// Processor time of the whole process (every thread: the game's and the rasteriser's), in ms.
inline double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// The calling thread's own processor time: what the frame costs it, however busy the machine is.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
