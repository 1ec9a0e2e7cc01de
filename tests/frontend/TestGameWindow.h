#pragma once
// The game in a real window for the front end's tests: SDL's offscreen video driver (EGL on Mesa's
// llvmpipe) and its dummy sound driver, a fresh data folder of its own, and the game booted with the
// scenes a test registers. Close (or the destructor) shuts the game down and removes the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Startup.h"
#include "frontend/GameWindow.h"
#include "platform/Runtime.h"

class TestGameWindow {
public:
    std::filesystem::path folder;
    GameWindow window;
    std::unique_ptr<Runtime> runtime;

    // `tag` names the data folder; the game is attached to the window unless `attach` is false.
    ::testing::AssertionResult Open(const std::string& tag, WindowSettings settings,
                                    const std::function<void(Runtime&)>& registerScenes, bool attach = true) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        folder =
            std::filesystem::temp_directory_path() / ("roadstop-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::string error, note;
        if (!PrepareDataFolder(folder, error)) return ::testing::AssertionFailure() << error;
        settings.vsync = false;
        if (!window.Open(settings, error, note)) return ::testing::AssertionFailure() << error;
        runtime = BootGame(BootSettings{"en_US", 0}, registerScenes);
        if (attach) window.Attach(*runtime);
        return ::testing::AssertionSuccess();
    }
    // Loads the gameplay scene and lets the "Loading…" card that covers it at each load pass, as if its
    // moment were over, so a test sees the display at once.
    void LoadGameplay() {
        runtime->LoadSceneNow("Gameplay");
        if (GameObject* card = runtime->activeScene().FindAny("FakeLoadingCanvas")) card->SetActive(false);
    }
    // Draws `n` frames of 1/60 s; with `shot`, the last one is also written as that PNG, into
    // ROADSTOP_SHOT_DIR when it is set (to look at afterwards), else into the data folder.
    ::testing::AssertionResult Frames(int n, const std::string& shot = {}) {
        std::string error;
        for (int i = 0; i < n; ++i) {
            window.PumpEvents();
            std::filesystem::path file;
            if (!shot.empty() && i == n - 1) file = ShotPath(shot);
            if (!window.Frame(1.0f / 60.0f, file.empty() ? nullptr : &file, error))
                return ::testing::AssertionFailure() << error;
        }
        return ::testing::AssertionSuccess();
    }
    std::filesystem::path ShotPath(const std::string& shot) const {
        const char* keep = std::getenv("ROADSTOP_SHOT_DIR");
        return (keep && *keep ? std::filesystem::path(keep) : folder) / shot;
    }
    void Close() {
        if (runtime) runtime->Shutdown();
        window.Detach();
        window.Close();
        runtime.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
        folder.clear();
    }
    ~TestGameWindow() { Close(); }
};
