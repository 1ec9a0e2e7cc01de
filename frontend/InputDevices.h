#pragma once
// The player's devices, turned into the runtime's input (platform/Input.h) and into taps on the UI:
//
//   keyboard  W A S D and the arrows move ("Horizontal", "Vertical"); E presses the interaction button;
//             Escape, Space, Return, I, O (and F3, F11, F12) reach the game as keys
//   mouse     the left button taps UI buttons and drags sliders; dragging on the view looks around
//             ("Mouse X", "Mouse Y") as a finger would; a click on the view captures the mouse so
//             moving it looks (Escape gives it back, and is then not passed on); holding the right
//             button looks too
//   touch     the on-screen joystick (bottom left) moves, a finger on the rest of the view looks,
//             buttons are tapped; several fingers at once
//   gamepad   left stick moves, right stick looks, A presses the interaction button, B is Escape
//
// Look axes are degrees per second of turn (the player controller multiplies them by the frame's
// step), movement axes are -1..1. The on-screen controls are drawn by the UI painter over the group its
// canvas names as `onScreenControls`, and hide with it; the joystick shows only once a finger has
// touched the screen, until the next key, click or mouse move. The aim dot at the centre of the view is
// painted with them too, while the first-person view is the player's own (AimDotWanted). E and the gamepad's
// A press the canvas's `interactionButton`. A click on a button or slider of the display reaches it even
// while the mouse is captured for looking (the capture ends). The game window calls Handle for each event,
// BeginFrame before the runtime's step and EndFrame after it. Front end only.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/UiPainter.h"
#include "platform/Input.h"
#include "platform/Ref.h"

class Runtime;

class InputDevices {
public:
    InputDevices(SDL_Window* window, UiPainter& painter);
    ~InputDevices();

    void Handle(const SDL_Event& event, Runtime& runtime);
    // Writes this frame's axes, keys and pointer (unless `write` is false: another player drives the
    // input); `deltaTime` is the frame's real step.
    void BeginFrame(Runtime& runtime, float deltaTime, bool write = true);
    void EndFrame();
    // Lets go of everything held (the window lost the focus): no key stays stuck down.
    void ReleaseAll(Runtime& runtime);

    bool mouseCaptured() const { return captured_; }
    // Whether the aim dot was painted in the last frame.
    bool aimDotShown() const { return aimDotShown_; }

    // The aim dot's colour, and its radius in window pixels at a canvas scale.
    static constexpr std::uint8_t kAimDotRgb[3] = {250, 248, 240};
    static float AimDotRadius(float scale) { return std::max(2.5f, 5.0f * scale); }

    static constexpr float kMouseDegreesPerPixel = 0.15f;
    static constexpr float kTouchDegreesPerScreen = 200.0f;  // a drag across the whole height
    static constexpr float kStickDegreesPerSecond = 160.0f;

private:
    enum class Role { None, Button, Slider, Joystick, Look, Blocked };
    struct Pointer {
        Role role = Role::None;
        Ref<Button> button;
        Ref<Slider> slider;
        UIRectArea sliderRect;
        glm::vec2 start{0.0f};
        glm::vec2 last{0.0f};
        Uint32 downTicks = 0;
        bool moved = false;
    };
    static constexpr SDL_FingerID kMouse = -1000;

    void PointerDown(SDL_FingerID id, glm::vec2 p, Runtime& runtime);
    void PointerMove(SDL_FingerID id, glm::vec2 p);
    void PointerUp(SDL_FingerID id, glm::vec2 p);
    void Key(SDL_Scancode code, bool down, Runtime& runtime);
    void PressInteraction();
    void SetCapture(bool on);
    glm::vec2 WindowToDrawable(float x, float y) const;
    // No panel, show or shot holds the display, and the game runs: the view is the player's own.
    bool AimDotWanted() const;
    std::vector<UIRectArea> PaintControls(ImDrawList& draw, const UIRectArea& rect, float scale);
    static void SetSliderFromX(Slider& slider, const UIRectArea& rect, float x);

    SDL_Window* window_;
    UiPainter& painter_;
    std::map<SDL_FingerID, Pointer> pointers_;
    std::set<KeyCode> held_, pressedSinceFrame_;
    std::vector<SDL_GameController*> pads_;
    glm::vec2 lookPixels_{0.0f};  // mouse-captured or right-button motion, pixels
    glm::vec2 lookTouch_{0.0f};   // finger / left-drag motion on the view, pixels
    bool captured_ = false;
    bool rightLook_ = false;
    bool padA_ = false;
    bool touchSeen_ = false;  // a finger was the last device used: the joystick shows
    bool aimDotShown_ = false;

    // The joystick, in drawable pixels (y down), as painted last frame.
    bool joystickShown_ = false;
    glm::vec2 joystickCenter_{0.0f};
    float joystickRadius_ = 1.0f;
    SDL_FingerID joystickFinger_ = 0;
    bool joystickHeld_ = false;
    glm::vec2 joystickValue_{0.0f};

    glm::vec2 drawable_{1.0f};
};
