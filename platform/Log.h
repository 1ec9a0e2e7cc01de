#pragma once
// The debug log. Behaviours write their fixed diagnostic lines here (exact texts: tests, the scenario
// runner and players' bug reports rely on them). Lines go to the console through spdlog and into a
// ring buffer that tests and the scenario runner read back. Main thread only.
#include <cstddef>
#include <optional>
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

    // Beside the ring: while counting is on, every line since the last ClearCaptured is counted by its
    // text, so a check at the end of a long run still sees the lines the ring has let go. Off until
    // turned on (the scenario runner turns it on for its run); turning it off forgets the counts.
    static void SetLineCounting(bool on);
    // Counted lines equal to `text` (or containing it, with `substring`).
    static long long CountLines(std::string_view text, bool substring = false);
    // One counted line that matches (the first in byte order), if any.
    static std::optional<std::string> CountedLine(std::string_view text, bool substring = false);

    // Console echo (on by default). Headless runs and tests may turn it off; capture always runs.
    static void SetConsoleEcho(bool on);
};
