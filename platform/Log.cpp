#include "platform/Log.h"

#include <spdlog/logger.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#if defined(__ANDROID__)
#include <spdlog/sinks/android_sink.h>
#else
#include <spdlog/sinks/stdout_color_sinks.h>
#endif

namespace {

// Not put in spdlog's global registry: other code may register its own loggers by name. Never destroyed,
// so a line logged from another file's static initialiser or destructor still has somewhere to go.
spdlog::logger& Console() {
    static spdlog::logger* const logger = [] {
#if defined(__ANDROID__)
        auto sink = std::make_shared<spdlog::sinks::android_sink_mt>("Roadstop");
#else
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
#endif
        auto* made = new spdlog::logger("roadstop", std::move(sink));
        made->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        made->set_level(spdlog::level::trace);
        return made;
    }();
    return *logger;
}

// The last kCaptureLines lines, kept in a fixed ring so a long headless run doesn't grow without bound.
struct Capture {
    std::mutex mutex;
    std::vector<std::string> lines;  // ring storage, grows up to kCaptureLines
    std::size_t next = 0;            // slot the next line goes to once the ring is full
    bool echo = true;
    // Every line since the last clear, by its text, while `counting` (Debug::SetLineCounting).
    bool counting = false;
    std::map<std::string, long long, std::less<>> counts;
};

Capture& State() {
    static Capture* const capture = new Capture;
    return *capture;
}

void Write(spdlog::level::level_enum level, std::string_view message) {
    Capture& capture = State();
    bool echo;
    {
        std::lock_guard lock(capture.mutex);
        if (capture.lines.size() < Debug::kCaptureLines) {
            capture.lines.emplace_back(message);
        } else {
            capture.lines[capture.next] = std::string(message);
            capture.next = (capture.next + 1) % Debug::kCaptureLines;
        }
        echo = capture.echo;
        if (capture.counting) {
            const auto it = capture.counts.find(message);
            if (it != capture.counts.end())
                ++it->second;
            else
                capture.counts.emplace(std::string(message), 1);
        }
    }
    // The text goes in as an argument, never as the format string: messages quote player input and
    // file names, which may contain braces.
    if (echo) Console().log(level, "{}", message);
}

}  // namespace

void Debug::Log(std::string_view message) {
    Write(spdlog::level::info, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(spdlog::level::warn, message);
}
void Debug::LogError(std::string_view message) {
    Write(spdlog::level::err, message);
}

std::vector<std::string> Debug::Captured() {
    Capture& capture = State();
    std::lock_guard lock(capture.mutex);
    std::vector<std::string> ordered;
    ordered.reserve(capture.lines.size());
    const auto oldest = capture.lines.begin() + static_cast<std::ptrdiff_t>(capture.next);
    ordered.insert(ordered.end(), oldest, capture.lines.end());
    ordered.insert(ordered.end(), capture.lines.begin(), oldest);
    return ordered;
}

bool Debug::CapturedContains(std::string_view text, bool substring) {
    Capture& capture = State();
    std::lock_guard lock(capture.mutex);
    return std::any_of(capture.lines.begin(), capture.lines.end(), [&](const std::string& line) {
        return substring ? line.find(text) != std::string::npos : line == text;
    });
}

void Debug::ClearCaptured() {
    Capture& capture = State();
    std::lock_guard lock(capture.mutex);
    capture.lines.clear();
    capture.next = 0;
    capture.counts.clear();
}

void Debug::SetLineCounting(bool on) {
    Capture& capture = State();
    std::lock_guard lock(capture.mutex);
    capture.counting = on;
    if (!on) capture.counts.clear();
}

long long Debug::CountLines(std::string_view text, bool substring) {
    Capture& capture = State();
    std::lock_guard lock(capture.mutex);
    if (!substring) {
        const auto it = capture.counts.find(text);
        return it == capture.counts.end() ? 0 : it->second;
    }
    long long n = 0;
    for (const auto& [line, count] : capture.counts)
        if (line.find(text) != std::string::npos) n += count;
    return n;
}

std::optional<std::string> Debug::CountedLine(std::string_view text, bool substring) {
    Capture& capture = State();
    std::lock_guard lock(capture.mutex);
    for (const auto& [line, count] : capture.counts)
        if (substring ? line.find(text) != std::string::npos : line == text) return line;
    return std::nullopt;
}

void Debug::SetConsoleEcho(bool on) {
    Capture& capture = State();
    std::lock_guard lock(capture.mutex);
    capture.echo = on;
}
