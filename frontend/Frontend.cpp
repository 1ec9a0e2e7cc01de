/*
 * Runs the game in a real window from opening to shutdown and reports how it went. With `drive`
 * set, the caller plays the frames through three callbacks and is just lent the window. Otherwise
 * the runtime is booted, attached and started here, and a loop plays it until the window closes,
 * the game quits or a limit is reached. The window must be attached before `start`, and detached
 * after the runtime's Shutdown.
 */
#include "frontend/Frontend.h"

#include <cmath>
#include <iostream>

#include "frontend/GameWindow.h"
#include "platform/Runtime.h"

WindowOutcome RunWindowed(const WindowRequest& request) {
    WindowOutcome outcome;
    const bool capture = request.screenshot.has_value();
    WindowSettings settings;
    settings.width = request.width;
    settings.height = request.height;
    settings.fullscreen = request.fullscreen && !capture;
    settings.vsync = request.vsync && !capture;
    settings.finishFrames = request.finishFrames;
    GameWindow window;
    std::string note;
    if (!window.Open(settings, outcome.error, note)) return outcome;
    outcome.opened = true;
    if (!note.empty()) std::cerr << "roadstop: " << note << "\n";

    window.SetFrameShots(request.frameShot);
    if (request.drive) {
        window.SetScriptedInput(true);
        Runtime* attached = nullptr;
        request.drive(
            [&](Runtime& r) {
                window.Attach(*(attached = &r));
                if (request.adverts) window.SetAdScreen(request.adverts(r));
            },
            [&]() {
                if (!attached) return false;
                if (!window.PumpEvents()) {
                    attached->RequestQuit();
                    return false;
                }
                std::string error;
                if (!window.Frame(request.fixedStep, nullptr, error)) {
                    outcome.exitCode = 1;
                    outcome.error = error;
                }
                return true;
            },
            [&]() {
                if (attached) window.Detach();
                attached = nullptr;
            });
        return outcome;
    }

    Runtime* runtime = request.boot ? request.boot() : nullptr;
    if (!runtime) {
        outcome.exitCode = 2;
        return outcome;
    }
    window.Attach(*runtime);
    if (request.adverts) window.SetAdScreen(request.adverts(*runtime));
    if (request.start) request.start(*runtime);

    std::optional<long long> frames = request.frames;
    // A picture run with no limit at all takes its first frame.
    if (capture && !frames && !request.seconds) frames = 1;
    const double startTime = runtime->time;
    // A paused game never reaches a game-time limit; a picture run gives up rather than hang.
    long long giveUpAfter = -1;
    // With 2 seconds at a step of 1/60 this is 120 * 100 + 1 = 12001 frames.
    if (capture && request.seconds)
        giveUpAfter = static_cast<long long>(std::ceil(*request.seconds / request.fixedStep)) * 100 + 1;
    Uint64 last = SDL_GetPerformanceCounter();
    long long ran = 0;
    while (window.PumpEvents() && !runtime->quitRequested()) {
        if (frames && ran >= *frames) break;
        // The 1e-6 absorbs the rounding in summed steps, which could otherwise cost one frame
        // more.
        if (request.seconds && runtime->time - startTime >= *request.seconds - 1e-6) break;
        float step = request.fixedStep;
        if (!capture) {
            const Uint64 now = SDL_GetPerformanceCounter();
            step = static_cast<float>(static_cast<double>(now - last) /
                                      static_cast<double>(SDL_GetPerformanceFrequency()));
            last = now;
        }
        // The last frame has to be known before it runs, because Frame takes the picture itself.
        // So the time limit is tested against the time this step will reach: at 1.99 of 2 seconds,
        // a step of 1/60 gets to about 2.007.
        const bool lastFrame = (frames && ran + 1 >= *frames) ||
                               (request.seconds && runtime->time + step * runtime->timeScale - startTime >=
                                                       *request.seconds - 1e-6) ||
                               (giveUpAfter >= 0 && ran + 1 >= giveUpAfter);
        const std::filesystem::path* shot = capture && lastFrame ? &*request.screenshot : nullptr;
        std::string error;
        if (!window.Frame(step, shot, error)) {
            outcome.exitCode = 1;
            outcome.error = error;
        }
        ++ran;
        if (shot) break;
    }
    runtime->Shutdown();
    window.Detach();
    return outcome;
}
