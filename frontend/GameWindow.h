#pragma once
// The game's window: SDL2 window and GL context, and one frame of play in it. As a runtime service it
// draws in the render phase of each frame: the world from the camera brain's view (or the main
// camera's), then the UI, then the F3 statistics, then the adverts (AdOverlay.h), which take the taps
// that land on them before the game sees any. Keys of the window itself: F3 statistics, F11
// fullscreen, F12 a screenshot into the data folder (the screen says for a few seconds where it went,
// or why it was not saved). Window focus reaches behaviours as the
// application's focus; minimising (or the app going to the background) as its pause. While the
// application is paused (that way, or by the advert provider as a full-screen advert shows) the sound
// is held; the window goes on drawing, so an advert counts down and can be closed.
//
// Used by RunWindowed (Frontend.h) and by the frame-time benchmark. Front end only.
#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frontend/AdOverlay.h"
#include "frontend/InputDevices.h"
#include "frontend/Renderer.h"
#include "frontend/SdlAudioDevice.h"
#include "frontend/UiPainter.h"
#include "platform/Runtime.h"

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;
    // Each frame waits in its render phase until it is drawn: a software rasteriser's work then counts
    // in the frame that made it (as a display's refresh would pace it), not in a later one that waits.
    bool finishFrames = false;
    std::string title = "Roadstop";
};

// Where a window that wants `wanted` screen units (width, height) opens on a display whose usable area
// (without its panels and docks) is `usable`: no larger than that area, less the window's frame
// (`frame`: left + right, top + bottom), and centred on it. The result is the client area.
SDL_Rect WindowRectOn(glm::ivec2 wanted, const SDL_Rect& usable, glm::ivec2 frame = {0, 0});

class GameWindow : public RuntimeService {
public:
    GameWindow();
    ~GameWindow() override;

    // Opens the window (at most the size of the display's usable area, centred on it), the GL context
    // and the sound device (silently where there is no sound card;
    // `note` then says so). False and a one-line reason when there is no window to be had.
    bool Open(const WindowSettings& settings, std::string& error, std::string& note);
    void Close();

    // Starts drawing the runtime's frames (and feeding its input); Detach stops.
    void Attach(Runtime& runtime);
    void Detach();

    // The adverts to draw over everything and to hand their taps to; null (the start): none. Not owned:
    // the provider is the runtime's, so Detach forgets it.
    void SetAdScreen(AdScreen* screen);
    const AdOverlay& adverts() const { return adverts_; }
    // Whether the sound is held (the application is paused).
    bool soundPaused() const { return audio_.paused(); }

    // Handles pending events; false once the window was asked to close.
    bool PumpEvents();
    // One frame: input, the runtime's step of `deltaTime` (which draws), then the swap. With
    // `screenshot` the finished frame is also written there as a PNG (error set on failure).
    bool Frame(float deltaTime, const std::filesystem::path* screenshot, std::string& error);
    // Asked after every frame's step, before the swap: a file to write that frame to as a PNG, or an
    // empty path for none (the pictures of a whole run, `roadstop --shots`). Null: never asked.
    void SetFrameShots(std::function<std::filesystem::path()> choose) { frameShots_ = std::move(choose); }
    // Another player drives the game's input (the autoplay player): the keyboard, mouse, touch and pads
    // at the window then leave the runtime's axes, keys and pointer alone, and letting go of the focus
    // or a full-screen advert coming up releases nothing. The window's own keys (F3, F11, F12) and
    // its close still work.
    void SetScriptedInput(bool on) { scriptedInput_ = on; }
    // Clears and swaps only: the cost of a frame without a game (the benchmark's bare loop).
    void ClearAndSwap();
    // Waits until the GPU has finished everything asked of it (timing a frame whole).
    void Finish();
    void SetVsync(bool on);
    void ToggleFullscreen();

    // Writes the frame drawn last (before its swap) as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    void Render() override;

    // The window's own line of news on screen, empty when there is none.
    const std::string& notice() const { return notice_; }

    glm::ivec2 drawableSize() const { return drawable_; }
    const RenderStats& stats() const { return renderer_.stats(); }
    // What the UI stage (painting the UI model, the statistics and the notice) took last frame, in ms.
    float uiMs() const { return uiMs_; }
    Renderer& renderer() { return renderer_; }
    const UiPainter& painter() const { return painter_; }
    // Whether the last frame showed the aim dot at the centre of the view.
    bool aimDotShown() const { return input_ && input_->aimDotShown(); }

private:
    void UpdateSize();
    // Holds the sound while the application is paused, lets it go on after.
    void FollowPause();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    Renderer renderer_;
    UiPainter painter_;
    SdlAudioDevice audio_;
    bool audioOpen_ = false;
    std::unique_ptr<InputDevices> input_;
    AdOverlay adverts_;
    bool cardWasUp_ = false;
    bool scriptedInput_ = false;
    Runtime* runtime_ = nullptr;
    glm::ivec2 drawable_{1, 1};
    bool showStats_ = false;
    bool quit_ = false;
    bool screenshotRequested_ = false;
    std::function<std::filesystem::path()> frameShots_;
    std::string notice_;  // what the window tells the player (where the F12 screenshot went)
    Uint64 noticeUntil_ = 0;
    bool painterReady_ = false;
    bool sdlStarted_ = false;
    bool finishFrames_ = false;
    float frameMs_ = 0.0f;
    float smoothedMs_ = 0.0f;
    float uiMs_ = 0.0f;  // the UI stage of the last frame
    Uint64 lastCounter_ = 0;
};
