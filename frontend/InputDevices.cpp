/*
 * Collects SDL keyboard, mouse, touch and game pad events and turns them into the runtime's axes,
 * held keys and pointer. Handle gathers events as they arrive, keeping one entry in pointers_ per
 * finger or mouse press, whose role is chosen where it went down. BeginFrame then folds the
 * gathered keys and motion into the runtime's input for one step, and EndFrame closes that step.
 * Between the two the painter calls PaintControls, which draws the aim dot and the joystick and
 * leaves the joystick's place for the next press to be tested against. Positions inside are
 * drawable pixels with y down; the runtime gets y up.
 */
#include "frontend/InputDevices.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "platform/camera/CameraBrain.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// A fraction of the stick's full travel, not raw axis units.
constexpr float kStickDeadZone = 0.18f;
constexpr float kClickSlop = 8.0f;  // pixels a click may wander and still be a click
// Milliseconds, as SDL_GetTicks counts: a press held longer than this does not capture the mouse.
constexpr Uint32 kClickTicks = 350;

// Scancodes name the key's place on the keyboard, so W, A, S and D stay in the same spot on other
// layouts. A key without a case gives None, which Key ignores, so a new key needs a case here
// before the game can see it.
KeyCode KeyOf(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_E:
            return KeyCode::E;
        case SDL_SCANCODE_I:
            return KeyCode::I;
        case SDL_SCANCODE_O:
            return KeyCode::O;
        case SDL_SCANCODE_W:
            return KeyCode::W;
        case SDL_SCANCODE_A:
            return KeyCode::A;
        case SDL_SCANCODE_S:
            return KeyCode::S;
        case SDL_SCANCODE_D:
            return KeyCode::D;
        case SDL_SCANCODE_UP:
            return KeyCode::Up;
        case SDL_SCANCODE_DOWN:
            return KeyCode::Down;
        case SDL_SCANCODE_LEFT:
            return KeyCode::Left;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::Right;
        case SDL_SCANCODE_F3:
            return KeyCode::F3;
        case SDL_SCANCODE_F11:
            return KeyCode::F11;
        case SDL_SCANCODE_F12:
            return KeyCode::F12;
        default:
            return KeyCode::None;
    }
}

// The dead zone is cut out and the rest stretched to the full range, so the value starts from 0 at
// the zone's edge instead of jumping to 0.18. A reading of 0.59 gives (0.59 - 0.18) / 0.82 = 0.5.
// The clamp catches the axis minimum, -32768, which divides to just below -1.
float Stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
    if (std::abs(v) < kStickDeadZone) return 0.0f;
    return std::clamp((v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone), -1.0f, 1.0f);
}

}  // namespace

InputDevices::InputDevices(SDL_Window* window, UiPainter& painter) : window_(window), painter_(painter) {
    // The hook holds a bare `this`, so this object must stay at its address while the hook is set,
    // and the painter must outlive it: the destructor clears the hook.
    painter_.paintControls = [this](ImDrawList& draw, const UIRectArea& rect, float scale) {
        return PaintControls(draw, rect, scale);
    };
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* pad = SDL_GameControllerOpen(i)) pads_.push_back(pad);
}

InputDevices::~InputDevices() {
    SetCapture(false);
    for (SDL_GameController* pad : pads_)
        SDL_GameControllerClose(pad);
    painter_.paintControls = nullptr;
}

// Window units and drawable pixels differ on high-density displays: in a window 1280 wide with a
// drawable 2560 wide, x = 100 becomes 200. It only scales, with no offset, so it serves for
// relative motion as well as for positions. The lower bound of 1 avoids dividing by a zero window
// size.
glm::vec2 InputDevices::WindowToDrawable(float x, float y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return {x * static_cast<float>(dw) / static_cast<float>(std::max(1, ww)),
            y * static_cast<float>(dh) / static_cast<float>(std::max(1, wh))};
}

void InputDevices::SetCapture(bool on) {
    captured_ = on;
    // Two things ask for relative mode, the captured mouse and the held right button, so letting
    // go of one must not end it for the other.
    SDL_SetRelativeMouseMode(captured_ || rightLook_ ? SDL_TRUE : SDL_FALSE);
}

void InputDevices::Handle(const SDL_Event& e, Runtime& runtime) {
    switch (e.type) {
        case SDL_KEYDOWN:
            touchSeen_ = false;
            // Auto-repeat is dropped, or holding E would press the interaction button again and
            // again.
            if (!e.key.repeat) Key(e.key.keysym.scancode, true, runtime);
            break;
        case SDL_KEYUP:
            Key(e.key.keysym.scancode, false, runtime);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // fingers come as finger events
            touchSeen_ = false;
            if (e.button.button == SDL_BUTTON_LEFT) {
                const glm::vec2 p =
                    WindowToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                // With the mouse captured, a click anywhere but on a button or slider starts no
                // pointer, which is why the button-up case first checks that one exists.
                if (!captured_) {
                    PointerDown(kMouse, p, runtime);
                } else if (const UiPainter::Hit::Kind kind = painter_.HitTest(p).kind;
                           kind == UiPainter::Hit::Kind::Button || kind == UiPainter::Hit::Kind::Slider) {
                    // A click on the display's buttons always reaches them: the player wants the
                    // pointer back, so looking lets go of the mouse.
                    SetCapture(false);
                    PointerDown(kMouse, p, runtime);
                }
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                // Looking with the right button lasts only while it is held; its release falls
                // back to whatever captured_ says.
                rightLook_ = true;
                SDL_SetRelativeMouseMode(SDL_TRUE);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (pointers_.count(kMouse))
                    PointerUp(kMouse, WindowToDrawable(static_cast<float>(e.button.x),
                                                       static_cast<float>(e.button.y)));
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                rightLook_ = false;
                SDL_SetRelativeMouseMode(captured_ ? SDL_TRUE : SDL_FALSE);
            }
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            touchSeen_ = false;
            const glm::vec2 p =
                WindowToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // The button under the pointer lights up, also under the hidden pointer of a captured mouse:
            // that is the button a click would press.
            const UiPainter::Hit hit = painter_.HitTest(p);
            painter_.hovered = hit.kind == UiPainter::Hit::Kind::Button ? hit.button : Ref<Button>();
            // While looking, motion is summed for BeginFrame and goes no further, so a pointer
            // that is down gets no PointerMove from it.
            if (captured_ || rightLook_) {
                lookPixels_ +=
                    WindowToDrawable(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                break;
            }
            if (pointers_.count(kMouse)) PointerMove(kMouse, p);
            break;
        }
        case SDL_FINGERDOWN:
            touchSeen_ = true;
            // SDL gives finger positions as fractions of the window, 0 to 1, so they are scaled by
            // the drawable size BeginFrame stored: (0.5, 0.5) on 1920 by 1080 is (960, 540).
            PointerDown(e.tfinger.fingerId, glm::vec2(e.tfinger.x, e.tfinger.y) * drawable_, runtime);
            break;
        case SDL_FINGERMOTION:
            if (pointers_.count(e.tfinger.fingerId))
                PointerMove(e.tfinger.fingerId, glm::vec2(e.tfinger.x, e.tfinger.y) * drawable_);
            break;
        case SDL_FINGERUP:
            if (pointers_.count(e.tfinger.fingerId))
                PointerUp(e.tfinger.fingerId, glm::vec2(e.tfinger.x, e.tfinger.y) * drawable_);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, while in the removal event it is an instance id. SDL
            // also announces pads that were there at the start, and opening one again returns the
            // same pointer; the search keeps it in the list once, since BeginFrame adds up the
            // sticks of every entry.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end();) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    it = pads_.erase(it);
                } else {
                    ++it;
                }
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            touchSeen_ = false;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) PressInteraction();
            // B goes through Key as Escape, so it too gives back a captured mouse before the game
            // hears of it.
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) Key(SDL_SCANCODE_ESCAPE, true, runtime);
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) Key(SDL_SCANCODE_ESCAPE, false, runtime);
            break;
        default:
            break;
    }
}

void InputDevices::Key(SDL_Scancode code, bool down, Runtime& runtime) {
    const KeyCode key = KeyOf(code);
    if (key == KeyCode::None) return;
    if (down && key == KeyCode::Escape && captured_) {
        // Escape first gives the mouse back; the game sees it on the next press.
        SetCapture(false);
        // Returning before the key enters held_ means its release is dropped below as well, so the
        // game sees neither half of this press.
        return;
    }
    if (down) {
        if (key == KeyCode::E) PressInteraction();
        held_.insert(key);
        pressedSinceFrame_.insert(key);
    } else {
        // Drops releases whose press was never recorded or was forgotten by ReleaseAll.
        if (!held_.count(key)) return;
        held_.erase(key);
        // A key pressed and released between two frames is already gone from held_ when BeginFrame
        // copies it, so the press is reported as a tap. Once EndFrame has run since the press, a
        // frame has had its chance to see the key held and no tap is sent.
        if (pressedSinceFrame_.count(key)) runtime.input.Tap(key);
    }
}

void InputDevices::PressInteraction() {
    // The painter finds the display's interaction button; its canvas knows the context buttons the
    // key presses when nothing is looked at.
    Button* button = painter_.interactionButton().get();
    // Without an interaction button on the display, E and the pad's A do nothing here.
    if (!button) return;
    if (Canvas* canvas = button->gameObject().GetComponentInParent<Canvas>())
        canvas->PressUse();
    else
        button->Press();
}

// The usable track is inset by half the slider's height at both ends. A rect from x = 100 to 500
// and 40 high has its track from 120 to 480, so x = 300 gives t = 0.5, and with a range of 0 to 10
// the value 5. A rect no wider than it is high has no track and gives minValue instead of dividing
// by zero.
void InputDevices::SetSliderFromX(Slider& slider, const UIRectArea& rect, float x) {
    const float h = rect.size().y;
    const float left = rect.min.x + h * 0.5f, right = rect.max.x - h * 0.5f;
    const float t = right > left ? std::clamp((x - left) / (right - left), 0.0f, 1.0f) : 0.0f;
    slider.SetValue(slider.minValue + (slider.maxValue - slider.minValue) * t);
}

// Chooses what this press will do until it is released: later moves and the release follow the
// stored role, not what lies under the pointer by then.
void InputDevices::PointerDown(SDL_FingerID id, glm::vec2 p, Runtime& runtime) {
    Pointer ptr;
    ptr.start = ptr.last = p;
    ptr.downTicks = SDL_GetTicks();
    const UiPainter::Hit hit = painter_.HitTest(p);
    switch (hit.kind) {
        case UiPainter::Hit::Kind::Button:
            ptr.role = Role::Button;
            ptr.button = hit.button;
            painter_.pressed = hit.button;
            break;
        case UiPainter::Hit::Kind::Slider:
            ptr.role = Role::Slider;
            ptr.slider = hit.slider;
            ptr.sliderRect = hit.rect;
            // A disabled slider ignores the value but still takes the role, so dragging on from it
            // does not turn the view.
            if (Slider* s = hit.slider.get(); s && s->interactable && s->isActiveAndEnabled())
                SetSliderFromX(*s, hit.rect, p.x);
            break;
        case UiPainter::Hit::Kind::Controls:
            // The stick is taken only if it was painted last, is free, and the press lies inside a
            // circle of 1.6 radii. The zone PaintControls returns is the square round that circle,
            // so a press in its corners looks around instead, as does a second finger while the
            // stick is held.
            if (joystickShown_ && !joystickHeld_ &&
                glm::length(p - joystickCenter_) <= joystickRadius_ * 1.6f) {
                ptr.role = Role::Joystick;
                joystickHeld_ = true;
                joystickFinger_ = id;
                PointerMove(id, p);
            } else {
                ptr.role = Role::Look;
            }
            break;
        case UiPainter::Hit::Kind::Blocked:
            ptr.role = Role::Blocked;
            break;
        case UiPainter::Hit::Kind::None:
            ptr.role = Role::Look;
            break;
    }
    pointers_[id] = ptr;
    // Written at once, not left to BeginFrame, because only the press knows where it started. A
    // further finger does not overwrite these while another pointer is down. Everything but a look
    // counts as started over the UI, the joystick included.
    if (id == kMouse || pointers_.size() == 1) {
        runtime.input.pointerHeld = true;
        runtime.input.pointerPosition = {p.x, drawable_.y - p.y};
        runtime.input.pointerStartedOverUI = ptr.role != Role::Look;
    }
}

void InputDevices::PointerMove(SDL_FingerID id, glm::vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& ptr = it->second;
    // Measured from the start and never reset, so a drag that comes back to where it began is
    // still no click.
    if (glm::length(p - ptr.start) > kClickSlop) ptr.moved = true;
    switch (ptr.role) {
        case Role::Joystick: {
            // The offset is in joystick radii, cut to length 1 with its direction kept, and y is
            // flipped so that up is positive. With a radius of 150, a finger 150 right and 150
            // below the centre gives (1, 1), cut to about (0.71, 0.71) and stored as (0.71,
            // -0.71).
            glm::vec2 d = (p - joystickCenter_) / joystickRadius_;
            if (glm::length(d) > 1.0f) d = glm::normalize(d);
            joystickValue_ = {d.x, -d.y};
            break;
        }
        case Role::Look:
            // Adds up until BeginFrame takes it. Dragging with a free mouse lands here too, so it
            // turns at the touch rate, not the captured mouse's.
            lookTouch_ += p - ptr.last;
            break;
        case Role::Slider:
            if (Slider* s = ptr.slider.get(); s && s->interactable && s->isActiveAndEnabled())
                SetSliderFromX(*s, ptr.sliderRect, p.x);
            break;
        case Role::Button:
            // Sliding off a button and letting go there does not press it; the highlight shows that.
            painter_.pressed = painter_.HitTest(p).button == ptr.button ? ptr.button : Ref<Button>();
            break;
        default:
            break;
    }
    // Must come after the switch: the look case needs the previous position for its step.
    ptr.last = p;
}

void InputDevices::PointerUp(SDL_FingerID id, glm::vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied because the entry is erased before the role is acted on; a button's Press then runs
    // with this pointer already gone.
    const Pointer ptr = it->second;
    pointers_.erase(it);
    switch (ptr.role) {
        case Role::Button: {
            painter_.pressed = Ref<Button>();
            // Tested again at the release point, so a button that moved, hid or was covered since
            // the press is not pressed.
            const UiPainter::Hit hit = painter_.HitTest(p);
            if (hit.kind == UiPainter::Hit::Kind::Button && hit.button == ptr.button)
                if (Button* b = ptr.button.get()) b->Press();
            break;
        }
        case Role::Joystick:
            joystickHeld_ = false;
            joystickValue_ = glm::vec2(0.0f);
            break;
        case Role::Look:
            // A mouse click on the view (no drag) takes the mouse for looking.
            if (id == kMouse && !ptr.moved && SDL_GetTicks() - ptr.downTicks <= kClickTicks) SetCapture(true);
            break;
        default:
            break;
    }
}

// Forgets everything held without pressing any button or sending a tap. Releases that arrive
// afterwards find no key or pointer and are ignored.
void InputDevices::ReleaseAll(Runtime& runtime) {
    held_.clear();
    pressedSinceFrame_.clear();
    pointers_.clear();
    joystickHeld_ = false;
    joystickValue_ = glm::vec2(0.0f);
    lookPixels_ = lookTouch_ = glm::vec2(0.0f);
    // Cleared before SetCapture, which would otherwise keep relative mode on for the right button.
    rightLook_ = false;
    SetCapture(false);
    SDL_SetRelativeMouseMode(SDL_FALSE);
    painter_.pressed = Ref<Button>();
    runtime.input.keysHeld.clear();
    runtime.input.pointerHeld = false;
}

// Call once per frame before the step. With `write` false the runtime's input is left untouched,
// but the drawable size and the painted flags are still refreshed.
void InputDevices::BeginFrame(Runtime& runtime, float deltaTime, bool write) {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    drawable_ = {static_cast<float>(std::max(1, dw)), static_cast<float>(std::max(1, dh))};
    // Painting the controls this frame shows the joystick again (they hide with their group).
    joystickShown_ = false;
    aimDotShown_ = false;
    if (!write) {
        // Motion is thrown away, not saved up, or the view would leap by all of it once writing
        // resumes.
        lookPixels_ = lookTouch_ = glm::vec2(0.0f);
        return;
    }
    // The lower bound keeps the divisions by dt below finite when a step is zero or tiny.
    const float dt = std::clamp(deltaTime, 1e-4f, Runtime::kMaxDeltaTime);

    glm::vec2 move{0.0f};
    // Opposite keys cancel out, and a letter and its arrow together count once.
    if (held_.count(KeyCode::A) || held_.count(KeyCode::Left)) move.x -= 1.0f;
    if (held_.count(KeyCode::D) || held_.count(KeyCode::Right)) move.x += 1.0f;
    if (held_.count(KeyCode::W) || held_.count(KeyCode::Up)) move.y += 1.0f;
    if (held_.count(KeyCode::S) || held_.count(KeyCode::Down)) move.y -= 1.0f;
    move += joystickValue_;
    glm::vec2 look{0.0f};
    for (SDL_GameController* pad : pads_) {
        move.x += Stick(pad, SDL_CONTROLLER_AXIS_LEFTX);
        move.y -= Stick(pad, SDL_CONTROLLER_AXIS_LEFTY);
        look.x += Stick(pad, SDL_CONTROLLER_AXIS_RIGHTX) * kStickDegreesPerSecond;
        look.y -= Stick(pad, SDL_CONTROLLER_AXIS_RIGHTY) * kStickDegreesPerSecond;
    }
    // Pointer motion of this frame, as a turn rate over the frame's step (screen y runs down, look y up).
    look += glm::vec2(lookPixels_.x, -lookPixels_.y) * (kMouseDegreesPerPixel / dt);
    // Scaled by the drawable's height, so a swipe over the full height turns by
    // kTouchDegreesPerScreen at any resolution.
    look += glm::vec2(lookTouch_.x, -lookTouch_.y) * (kTouchDegreesPerScreen / drawable_.y / dt);
    lookPixels_ = lookTouch_ = glm::vec2(0.0f);

    InputState& in = runtime.input;
    // Keys, joystick and pads are summed, so each axis is limited separately: W and D together
    // give (1, 1), not a unit vector. The look axes are rates and stay unlimited.
    in.axes[InputAxis::Horizontal] = std::clamp(move.x, -1.0f, 1.0f);
    in.axes[InputAxis::Vertical] = std::clamp(move.y, -1.0f, 1.0f);
    in.axes[InputAxis::MouseX] = look.x;
    in.axes[InputAxis::MouseY] = look.y;
    in.keysHeld = held_;

    // The pointer the game reads: the mouse's left button, else the first finger down.
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    if (!pointers_.empty()) {
        const Pointer& first = pointers_.count(kMouse) ? pointers_.at(kMouse) : pointers_.begin()->second;
        in.pointerHeld = true;
        in.pointerPosition = {first.last.x, drawable_.y - first.last.y};
    } else {
        in.pointerHeld = false;
        // While the mouse is captured its hidden pointer is not reported, and the game keeps the
        // last position written.
        if (!captured_) {
            const glm::vec2 p = WindowToDrawable(static_cast<float>(mx), static_cast<float>(my));
            in.pointerPosition = {p.x, drawable_.y - p.y};
        }
    }
}

// Goes through the reasons to hide the dot, cheapest first, and ends by comparing the view on
// screen with the first-person camera's own. Without a camera brain the later checks have nothing
// to compare and the dot shows.
bool InputDevices::AimDotWanted() const {
    // Painted with the controls, so their group is shown: no trade, camera show, pump panel or pause
    // screen holds the display. A full-screen panel (the market, the inventory) hides the control
    // buttons inside that group; the other panels slow the game's clock to a standstill.
    const Button* interaction = painter_.interactionButton().get();
    const Transform* buttons = interaction ? interaction->transform().parent() : nullptr;
    if (buttons && !buttons->gameObject().activeInHierarchy()) return false;
    if (Runtime::Current().timeScale < 0.5f) return false;
    // The view on screen is the player's own when it is the first-person camera's: a trade's or the
    // unlock show's shot, and a blend between shots, are not (the first-person shot that rides on
    // the camera, and a blend that starts where the view already is, are).
    const CameraBrain* brain = CameraBrain::current();
    if (!brain) return true;
    const Camera* eye = brain->firstPersonCamera ? brain->firstPersonCamera.get() : Camera::main();
    if (!eye) return false;
    if (const VirtualCamera* shot = brain->activeCamera();
        shot && (shot->follow || shot->lookAt || !shot->transform().IsChildOf(eye->transform())))
        return false;
    const CameraPose shown = brain->output(), own = eye->pose();
    // The forward vectors may differ by about 1.8 degrees (cos 1.8° ≈ 0.9995), enough for rounding
    // and the very end of a blend.
    return glm::distance(shown.position, own.position) < 0.02f &&
           glm::dot(shown.forward(), own.forward()) > 0.9995f;
}

void InputDevices::EndFrame() {
    // Must run after each step: a key left in here would send a tap on its release, although the
    // game had already seen it held.
    pressedSinceFrame_.clear();
}

std::vector<UIRectArea> InputDevices::PaintControls(ImDrawList& draw, const UIRectArea& rect, float scale) {
    aimDotShown_ = AimDotWanted();
    if (aimDotShown_) {
        // The view's centre is what the probe looks at: a light dot in a dark rim, readable on the sky
        // and on a white wall alike.
        const glm::vec2 centre = (rect.min + rect.max) * 0.5f;
        const float radius = AimDotRadius(scale);
        // The rim is at least 2 pixels wide, so it survives small scales: at 0.5 it would
        // otherwise be 1.25.
        ui_draw::FillCircle(draw, centre, radius + std::max(2.0f, 2.5f * scale), IM_COL32(16, 24, 36, 255),
                            16);
        ui_draw::FillCircle(draw, centre, radius, IM_COL32(kAimDotRgb[0], kAimDotRgb[1], kAimDotRgb[2], 255),
                            16);
    }
    // The joystick is for fingers: a desktop player never sees it until a finger touches the screen,
    // and it goes again at the next key, click or mouse move.
    if (!touchSeen_ && !joystickHeld_) return {};
    joystickShown_ = true;
    joystickRadius_ = 150.0f * scale;
    // Measured from the lower left corner, as y runs down. At scale 1 in a 1920 by 1080 rect the
    // centre is (270, 810) and the zone below reaches 240 each way, leaving 30 pixels to the
    // edges.
    joystickCenter_ = {rect.min.x + 270.0f * scale, rect.max.y - 270.0f * scale};
    const ImVec2 c(joystickCenter_.x, joystickCenter_.y);
    ui_draw::FillCircle(draw, joystickCenter_, joystickRadius_, IM_COL32(16, 24, 36, 90), 48);
    draw.AddCircle(c, joystickRadius_, IM_COL32(250, 248, 240, 150), 48, std::max(2.0f, 4.0f * scale));
    for (int i = 0; i < 4; ++i) {
        // Four small arrowheads round the rim say which way the stick walks.
        const float a = static_cast<float>(i) * kPi * 0.5f;
        // With y down, i = 0 to 3 point right, down, left and up. The tip lies at 0.9 of the
        // radius, and the two base corners are offset along the perpendicular (-dir.y, dir.x).
        const ImVec2 dir(std::cos(a), std::sin(a));
        const float r0 = joystickRadius_ * 0.78f, r1 = joystickRadius_ * 0.9f, w = joystickRadius_ * 0.08f;
        draw.AddTriangleFilled(ImVec2(c.x + dir.x * r1, c.y + dir.y * r1),
                               ImVec2(c.x + dir.x * r0 - dir.y * w, c.y + dir.y * r0 + dir.x * w),
                               ImVec2(c.x + dir.x * r0 + dir.y * w, c.y + dir.y * r0 - dir.x * w),
                               IM_COL32(250, 248, 240, 140));
    }
    // The knob travels only 0.6 of the radius; with its own 0.42 it just reaches the rim at full
    // push. The minus turns the stored y, up positive, back to the screen's.
    const ImVec2 knob(c.x + joystickValue_.x * joystickRadius_ * 0.6f,
                      c.y - joystickValue_.y * joystickRadius_ * 0.6f);
    ui_draw::FillCircle(draw, {knob.x, knob.y}, joystickRadius_ * 0.42f,
                        joystickHeld_ ? IM_COL32(242, 167, 38, 235) : IM_COL32(250, 248, 240, 200), 40);
    UIRectArea zone;
    const float reach = joystickRadius_ * 1.6f;
    zone.min = joystickCenter_ - glm::vec2(reach);
    zone.max = joystickCenter_ + glm::vec2(reach);
    return {zone};
}
