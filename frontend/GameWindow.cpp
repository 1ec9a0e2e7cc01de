/*
 * Owns the SDL window, its GL context, the renderer, the UI painter, the input devices and the
 * sound card, and runs a runtime's frames in them. PumpEvents deals with the window's own events
 * and keys, then, unless input is scripted, offers the event to the adverts and, if they leave it,
 * to the input devices. Frame steps the runtime between the input's BeginFrame and EndFrame, takes
 * pictures and swaps; Render does the drawing in the render phase. Open must succeed first, and
 * Attach must come before Frame, which returns false without a runtime.
 */
#include "frontend/GameWindow.h"

#include "platform/audio/AudioSystem.h"

#include <stb_image_write.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

#include "frontend/Gl.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/camera/CameraBrain.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace {

// The camera brain's output wins over the main camera's pose. With neither, a fixed pose 10 units
// back at height 1.6 lets Render go on, so the UI is still painted in a scene with no camera.
CameraPose ViewOf() {
    if (CameraBrain* brain = CameraBrain::current()) return brain->output();
    if (Camera* main = Camera::main()) return main->pose();
    CameraPose fallback;
    fallback.position = {0.0f, 1.6f, -10.0f};
    return fallback;
}

constexpr Uint64 kNoticeMs = 4000;

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// SDL's offscreen and dummy drivers have no screen: the display they report (1024 x 768) is made up,
// and a window there may be any size.
bool HasScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

// Shrinks the wanted size until it and the frame fit, then centres it. A wanted 1920x1080 in a
// usable 1920x1040 at (0, 0) with a frame of 16x40 gives 1904x1000 at (8, 20). The inner max keeps
// the upper limit at 1 or more even if the frame is larger than the screen, as std::clamp needs a
// limit not below the lower one.
SDL_Rect WindowRectOn(glm::ivec2 wanted, const SDL_Rect& usable, glm::ivec2 frame) {
    const int w = std::clamp(wanted.x, 1, std::max(1, usable.w - frame.x));
    const int h = std::clamp(wanted.y, 1, std::max(1, usable.h - frame.y));
    return SDL_Rect{usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

GameWindow::GameWindow() = default;
GameWindow::~GameWindow() {
    Close();
}

bool GameWindow::Open(const WindowSettings& settings, std::string& error, std::string& note) {
    // Fingers arrive as finger events; the mouse events SDL would make from them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // SDL reads these when the window and the context are created, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height};
    SDL_Rect usable{};
    const bool fitted = !settings.fullscreen && HasScreen() && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
                        usable.w > 0 && usable.h > 0;
    if (fitted) place = WindowRectOn({settings.width, settings.height}, usable);
    window_ = SDL_CreateWindow(settings.title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    // The frame the window manager puts round it is known only now: the whole window must fit too.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (fitted && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
        (top | left | bottom | right) != 0) {
        const SDL_Rect inner = WindowRectOn({place.w, place.h}, usable, {left + right, top + bottom});
        SDL_SetWindowSize(window_, inner.w, inner.h);
        // The position is that of the area inside the frame, and a title bar makes the top thicker
        // than the bottom. With top 32 and bottom 8 in 1040 pixels, inner.y is 20 and the shift
        // 12, so the area starts at 32 and the frame exactly at 0.
        SDL_SetWindowPosition(window_, inner.x + (left - right) / 2, inner.y + (top - bottom) / 2);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // Phones and some embedded drivers offer OpenGL ES 3 only; the shaders are written for both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        // The major version is still 3 from above, so this asks for ES 3.0.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        context_ = SDL_GL_CreateContext(window_);
    }
    if (!context_) {
        error = std::string("no OpenGL 3.3 or OpenGL ES 3.0: ") + SDL_GetError();
        Close();
        return false;
    }
    std::string missing;
    if (!gl::Load(missing)) {
        error = "the OpenGL driver lacks " + missing;
        Close();
        return false;
    }
    SetVsync(settings.vsync);
    finishFrames_ = settings.finishFrames;
    if (!renderer_.Init(error) || !painter_.Init(renderer_, error)) {
        Close();
        return false;
    }
    painterReady_ = true;
    input_ = std::make_unique<InputDevices>(window_, painter_);
    // Having no sound device is not a failure: audioOpen_ is then false and Attach leaves the
    // runtime's audio as it is.
    audioOpen_ = audio_.Open(note);
    UpdateSize();
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

// The flags and pointers are tested and then cleared, so this works after a partial Open and again
// from the destructor. The order matters: the runtime comes off the sound device before that
// closes, and the painter and renderer are shut down while the GL context still exists.
void GameWindow::Close() {
    Detach();
    audio_.Close();
    audioOpen_ = false;
    input_.reset();
    if (painterReady_) painter_.Shutdown();
    painterReady_ = false;
    if (context_) renderer_.Shutdown();
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
}

void GameWindow::Attach(Runtime& runtime) {
    Detach();
    runtime_ = &runtime;
    runtime.AddService(this);
    // The runtime's sources play on our device while we are attached.
    if (audioOpen_) runtime.Get<AudioSystem>().Install(&audio_);
}

// Works with nothing attached too; Attach and Close both rely on that. The sound device is
// unpaused at the end so that the next runtime does not inherit a paused one.
void GameWindow::Detach() {
    if (runtime_) {
        runtime_->RemoveService(this);
        runtime_->Get<AudioSystem>().Install(nullptr);
    }
    runtime_ = nullptr;
    adverts_.SetScreen(nullptr);
    cardWasUp_ = false;
    audio_.SetPaused(false);
}

void GameWindow::SetAdScreen(AdScreen* screen) {
    adverts_.SetScreen(screen);
}

void GameWindow::FollowPause() {
    if (runtime_) audio_.SetPaused(runtime_->applicationPaused());
}

void GameWindow::SetVsync(bool on) {
    // Adaptive sync where the driver has it, else plain; off when asked (the benchmark, screenshots).
    if (on) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

void GameWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GameWindow::UpdateSize() {
    int w = 1, h = 1;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    drawable_ = {std::max(1, w), std::max(1, h)};
    Screen::SetSize(drawable_.x, drawable_.y);
}

bool GameWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (!runtime_) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        runtime_->SetApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Key releases go to another window once focus is gone, so whatever is
                        // held is let go here; otherwise it would stay pressed in the game.
                        if (input_ && !scriptedInput_) input_->ReleaseAll(*runtime_);
                        runtime_->SetApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        runtime_->SetApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        runtime_->SetApplicationPause(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (runtime_) runtime_->SetApplicationPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (runtime_) runtime_->SetApplicationPause(false);
                break;
            case SDL_KEYDOWN:
                // These keys are handled on the way and not taken: the event still goes on to the
                // adverts and the game below. Repeats are skipped, or holding F11 would flip the
                // window back and forth.
                if (!e.key.repeat) {
                    if (e.key.keysym.scancode == SDL_SCANCODE_F3) showStats_ = !showStats_;
                    if (e.key.keysym.scancode == SDL_SCANCODE_F11) ToggleFullscreen();
                    if (e.key.keysym.scancode == SDL_SCANCODE_F12) screenshotRequested_ = true;
                }
                break;
            default:
                break;
        }
        // With scripted input the real devices are left out, but what is handled above, closing
        // the window and the function keys among it, still works.
        if (!input_ || !runtime_ || scriptedInput_) continue;
        int pw = 1, ph = 1;
        SDL_GetWindowSize(window_, &pw, &ph);
        if (!adverts_.Handle(e, glm::vec2(drawable_), glm::vec2(pw, ph), input_->mouseCaptured()))
            input_->Handle(e, *runtime_);
    }
    return !quit_;
}

bool GameWindow::Frame(float deltaTime, const std::filesystem::path* screenshot, std::string& error) {
    if (!runtime_) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    frameMs_ = static_cast<float>(static_cast<double>(now - lastCounter_) * 1000.0 /
                                  static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter_ = now;
    // A running average that takes a tenth of the newest frame: 16 ms followed by a 26 ms frame
    // gives 17. The first frame sets it outright, so it need not climb from 0.
    smoothedMs_ = smoothedMs_ <= 0.0f ? frameMs_ : smoothedMs_ * 0.9f + frameMs_ * 0.1f;
    UpdateSize();
    FollowPause();
    input_->BeginFrame(*runtime_, deltaTime, !scriptedInput_);
    runtime_->Step(deltaTime);
    input_->EndFrame();
    // Asked again because the step may have changed the pause; the call before the step picks up
    // what PumpEvents changed.
    FollowPause();
    // A full-screen advert has come up: nothing stays held under it, and the mouse is given back.
    const bool cardUp = adverts_.cardUp();
    if (cardUp && !cardWasUp_ && runtime_ && !scriptedInput_) input_->ReleaseAll(*runtime_);
    cardWasUp_ = cardUp;
    bool ok = true;
    // Pictures are read before the swap, since the back buffer's content is undefined after it.
    if (screenshot) ok = SaveScreenshot(*screenshot, error);
    if (frameShots_)
        if (const std::filesystem::path file = frameShots_(); !file.empty() && !SaveScreenshot(file, error))
            ok = false;
    // F12's picture is taken once the frame is drawn, so its notice first shows in the next frame
    // and is not in the picture. A failure goes to the notice and the log and leaves `ok` as it
    // was.
    if (screenshotRequested_) {
        screenshotRequested_ = false;
        const std::time_t t = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
        const std::filesystem::path file =
            Application::persistentDataPath() / fmt::format("screenshot-{}.png", stamp);
        std::string why;
        if (SaveScreenshot(file, why)) {
            notice_ = "Screenshot saved to " + file.string();
            Debug::Log(notice_);
        } else {
            notice_ = "Screenshot not saved: " + why;
            Debug::LogError(notice_);
        }
        noticeUntil_ = SDL_GetTicks64() + kNoticeMs;
    }
    SDL_GL_SwapWindow(window_);
    return ok;
}

void GameWindow::ClearAndSwap() {
    UpdateSize();
    renderer_.Clear(drawable_.x, drawable_.y);
    SDL_GL_SwapWindow(window_);
}

void GameWindow::Finish() {
    gl::Finish();
}

bool GameWindow::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    const int w = drawable_.x, h = drawable_.y;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Rows are read without padding, so one is exactly w * 4 bytes, as the flip below assumes.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom-up; a PNG's top-down. Every pixel is opaque on screen.
    std::vector<unsigned char> flipped(pixels.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(h - 1 - y) * row, row,
                    flipped.data() + static_cast<std::size_t>(y) * row);
    // Byte 3 of each pixel is its alpha; blending may have left it below 255, which would make
    // parts of the PNG see-through.
    for (std::size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    std::string png;
    if (!stbi_write_png_to_func(AppendBytes, &png, w, h, 4, flipped.data(), static_cast<int>(row))) {
        error = "the picture could not be encoded";
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    // Tested after the close, so a failed open, a short write and a failed last flush are all
    // caught here.
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

void GameWindow::Render() {
    if (!runtime_) return;
    const CameraPose view = ViewOf();
    renderer_.Draw(view, drawable_.x, drawable_.y);
    // The UI is the frame's last stage: timed as the world's stages are (the F3 lines show the last
    // frame's).
    const auto uiStart = std::chrono::steady_clock::now();
    painter_.BeginFrame(glm::vec2(drawable_), runtime_->unscaledDeltaTime);
    painter_.PaintScene(*runtime_, view);
    if (showStats_) {
        const RenderStats& s = renderer_.stats();
        painter_.PaintOverlay(
            {fmt::format("frame {:.2f} ms ({:.0f} fps)", smoothedMs_,
                         smoothedMs_ > 0 ? 1000.0f / smoothedMs_ : 0.0f),
             fmt::format("world: {} draws, {} triangles", s.drawCalls, s.triangles),
             fmt::format("renderers: {} drawn, {} culled", s.renderers, s.culled),
             fmt::format("ms: gather {:.2f}, shadow {:.2f}", s.gatherMs, s.shadowMs),
             fmt::format("ms: opaque {:.2f}, blended {:.2f}, ui {:.2f}", s.opaqueMs, s.blendedMs, uiMs_),
             fmt::format("ui: {} draws", painter_.drawCalls()),
             fmt::format("{}x{}  scene {}", drawable_.x, drawable_.y, runtime_->activeScene().name())});
    }
    if (!notice_.empty()) {
        const Uint64 now = SDL_GetTicks64();
        // Compared before subtracting, as both times are unsigned and a late `now` would wrap
        // round to a huge time left.
        if (now >= noticeUntil_)
            notice_.clear();
        else
            painter_.PaintNotice(notice_, static_cast<float>(noticeUntil_ - now) / 1000.0f);
    }
    // Painted last so the adverts cover the statistics and the notice; this also sets what their
    // HitTest goes by until the next frame.
    adverts_.Paint(painter_.TopList(), painter_.fonts(), glm::vec2(drawable_));
    painter_.EndFrame();
    uiMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - uiStart).count();
    if (finishFrames_) gl::Finish();
}
