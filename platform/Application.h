#pragma once
// The application as the game sees it: where its files live, quitting, and whether it has the focus.
#include <filesystem>

class Application {
public:
    // --data-dir if given, else $XDG_DATA_HOME/roadstop (default ~/.local/share/roadstop).
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
    // The default folder from the environment (not created).
    static std::filesystem::path DefaultDataPath();
    // Asks the main loop to end after this frame; the runtime then shuts down and saves.
    static void Quit();
    static bool isFocused();
};
