/*
 * Holds the data folder in one static path, and passes quitting and focus on to the current
 * Runtime when there is one.
 */
#include "platform/Application.h"

#include <cstdlib>

#include "platform/Runtime.h"

namespace {
std::filesystem::path& DataPath() {
    static std::filesystem::path p;
    return p;
}
}  // namespace

std::filesystem::path Application::DefaultDataPath() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "roadstop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "roadstop";
    return std::filesystem::current_path() / "roadstop-data";
}

const std::filesystem::path& Application::persistentDataPath() {
    // An empty path means none chosen yet, so setting an empty one brings the default back on the
    // next call.
    if (DataPath().empty()) DataPath() = DefaultDataPath();
    return DataPath();
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    DataPath() = std::move(path);
}

void Application::Quit() {
    if (Runtime::HasCurrent()) Runtime::Current().RequestQuit();
}

bool Application::isFocused() {
    // With no Runtime the application counts as focused.
    return !Runtime::HasCurrent() || Runtime::Current().focused();
}
