#pragma once
// The debug log. Behaviours write their fixed diagnostic lines here (exact texts: tests, the scenario
// runner and players' bug reports rely on them). Lines go to the console through spdlog and into a
// ring buffer that tests and the scenario runner read back. Main thread only.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    // The most recent lines (all levels, message text only, oldest first); at most kCaptureLines kept.
    static constexpr std::size_t kCaptureLines = 4096;
    static std::vector<std::string> Captured();
    // True when a captured line equals `text` exactly, or contains it when `substring` is set.
    static bool CapturedContains(std::string_view text, bool substring = false);
    static void ClearCaptured();

    // Console echo (on by default). Headless runs and tests may turn it off; capture always runs.
    static void SetConsoleEcho(bool on);
};
