#pragma once
// Player input as behaviours read it: named axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y"),
// keys held, pressed this frame and released this frame, and the pointer. The devices (keyboard,
// mouse, gamepad, on-screen controls; the scenario runner) write the raw state; the runtime takes a
// snapshot at the start of each frame, so a press is seen for exactly one frame.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

enum class KeyCode { None, Escape, Space, Return, E, I, O, W, A, S, D, Up, Down, Left, Right, F3, F11, F12 };

struct InputState {
    // raw state written by devices
    std::map<std::string, float, std::less<>> axes;
    std::set<KeyCode> keysHeld;
    bool pointerHeld = false;
    glm::vec2 pointerPosition{0.0f};

    // snapshot of this frame
    std::map<std::string, float, std::less<>> frameAxes;
    std::set<KeyCode> frameHeld, frameDown, frameUp;
    std::set<KeyCode> previousHeld;
    std::set<KeyCode> tappedKeys;  // pressed and released between two frames: one down and one up
    bool framePointerHeld = false;
    glm::vec2 framePointerPosition{0.0f};

    void Snapshot();
    // A press and release that falls between two frames (a tap) still gives one frame of down and
    // one frame of up.
    void Tap(KeyCode key) { tappedKeys.insert(key); }
};

class Input {
public:
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button);
    static glm::vec2 mousePosition();
};
