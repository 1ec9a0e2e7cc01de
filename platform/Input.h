#pragma once
// Player input as behaviours read it: the axes, keys held, pressed this frame and released this frame,
// and the pointer. The devices (keyboard, mouse, gamepad, on-screen controls; the scenario runner)
// write the raw state; the runtime takes a snapshot at the start of each frame, so a press is seen for
// exactly one frame.
//
// Axes are InputAxis values inside the engine. Their names ("Horizontal", "Vertical", "Mouse X",
// "Mouse Y") are for the edges where text comes in: Input::GetAxis(name) and the scenario language.
#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string_view>

#include <glm/glm.hpp>

enum class KeyCode { None, Escape, Space, Return, E, I, O, W, A, S, D, Up, Down, Left, Right, F3, F11, F12 };

// Movement axes are stick deflections (-1..1); look axes are degrees per second of turn.
enum class InputAxis { Horizontal, Vertical, MouseX, MouseY };
inline constexpr std::size_t kInputAxisCount = 4;

// "Horizontal", "Vertical", "Mouse X", "Mouse Y".
std::string_view AxisName(InputAxis axis);
// The axis of that name (exact spelling), or none.
std::optional<InputAxis> AxisNamed(std::string_view name);

// One value per axis.
class AxisValues {
public:
    float& operator[](InputAxis axis) { return values_[static_cast<std::size_t>(axis)]; }
    float operator[](InputAxis axis) const { return values_[static_cast<std::size_t>(axis)]; }
    void clear() { values_.fill(0.0f); }

private:
    std::array<float, kInputAxisCount> values_{};
};

struct InputState {
    // raw state written by devices
    AxisValues axes;
    std::set<KeyCode> keysHeld;
    // The game's pointer (the mouse's left button, else the first finger), in screen pixels with the
    // origin at the bottom-left.
    bool pointerHeld = false;
    glm::vec2 pointerPosition{0.0f};
    // Set by the device when a press begins: whether it began on a UI element (a button, slider, panel
    // or the on-screen controls). A drag that starts on the HUD belongs to the HUD, not to the world.
    bool pointerStartedOverUI = false;

    // snapshot of this frame
    AxisValues frameAxes;
    std::set<KeyCode> frameHeld, frameDown, frameUp;
    std::set<KeyCode> previousHeld;
    std::set<KeyCode> tappedKeys;  // pressed and released between two frames: one down and one up
    bool framePointerHeld = false, framePointerDown = false, framePointerUp = false;
    bool framePointerStartedOverUI = false;
    glm::vec2 framePointerPosition{0.0f};
    bool previousPointerHeld = false;
    bool pointerTapped = false;

    void Snapshot();
    // A press and release that falls between two frames (a tap) still gives one frame of down and
    // one frame of up.
    void Tap(KeyCode key) { tappedKeys.insert(key); }
    void TapPointer() { pointerTapped = true; }
};

class Input {
public:
    static float GetAxis(InputAxis axis);
    // By name, for callers that hold one; an unknown name reads 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(InputAxis axis) { return GetAxis(axis); }
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Button 0 is the game's pointer; there are no others.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    // Whether the press held now, or the one released this frame, began on a UI element.
    static bool pointerStartedOverUI();
};
