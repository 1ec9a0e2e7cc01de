#pragma once
// The front end's entry point for the program (app/): a real window with the renderer, the UI
// painter, the input devices and the sound card around a runtime. This header names no SDL or GL
// type, so the program can be built against it while only the `roadstop` executable links the front
// end (see RoadstopMain's window runner).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class AdScreen;
class Runtime;

struct WindowRequest {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool finishFrames = false;  // WindowSettings::finishFrames
    // Stop after this many frames, or after this much game time (whichever comes first); neither:
    // play until the window is closed or the game quits.
    std::optional<long long> frames;
    std::optional<double> seconds;
    // Write the last frame as a PNG and exit. Such a run steps the game by `fixedStep` per frame (as a
    // headless run does) with vsync off, so "frame N" is the same picture on every machine.
    std::optional<std::filesystem::path> screenshot;
    float fixedStep = 1.0f / 60.0f;
    // Asked after each frame's step: a file to write that frame to as a PNG, or an empty path for
    // none. The run goes on after each picture (unlike `screenshot`).
    std::function<std::filesystem::path()> frameShot;
    // Called once the window and the sound device are open: the game's runtime (owned by the caller),
    // or null to give up. The window attaches to it (its sound device among others), and only then is
    // `start` called to load the first scene, so whatever that scene plays at once (the music) plays on
    // the real device.
    std::function<Runtime*()> boot;
    // What the window draws of the adverts and hands their taps to (the runtime's advert provider),
    // asked once the window is attached, before `start`; unset or null: no adverts.
    std::function<AdScreen*(Runtime&)> adverts;
    std::function<void(Runtime&)> start;
    // Set: the caller plays the frames itself (the autoplay player) and `boot` and `start` are not
    // used. It gets `attach`, to call with its runtime once that is made and before a scene loads;
    // `frame`, which pumps the window's events, steps the game by `fixedStep`, draws it and returns
    // true, or asks the game to quit and returns false once the window has been closed; and
    // `detach`, to call after the runtime's Shutdown and before it is destroyed. The caller's player
    // then drives the game's input: the window's devices leave it alone.
    std::function<void(const std::function<void(Runtime&)>& attach, const std::function<bool()>& frame,
                       const std::function<void()>& detach)>
        drive;
};

struct WindowOutcome {
    bool opened = false;  // false: no window could be had (error says why); nothing was run
    int exitCode = 0;
    std::string error;
};

// Opens the window, boots the game through `request.boot`, plays, and shuts the runtime down (so
// behaviours save) before the sound device and the window close.
WindowOutcome RunWindowed(const WindowRequest& request);

using WindowRunner = WindowOutcome (*)(const WindowRequest&);
