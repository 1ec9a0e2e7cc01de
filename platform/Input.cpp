/*
 * Turns raw device state into one frame's view and answers queries from it. Snapshot fills the
 * frame fields, and the Input functions read only those, so a raw change made after it stays
 * unseen until the next call. With no current runtime, queries give zero or false.
 */
#include "platform/Input.h"

#include <algorithm>
#include <iterator>

#include "platform/Runtime.h"

namespace {

// Indexed by the InputAxis value, so the order must match the enum.
constexpr std::array<std::string_view, kInputAxisCount> kAxisNames = {"Horizontal", "Vertical", "Mouse X",
                                                                      "Mouse Y"};

const InputState* state() {
    return Runtime::HasCurrent() ? &Runtime::Current().input : nullptr;
}

}  // namespace

std::string_view AxisName(InputAxis axis) {
    return kAxisNames[static_cast<std::size_t>(axis)];
}

std::optional<InputAxis> AxisNamed(std::string_view name) {
    for (std::size_t i = 0; i < kAxisNames.size(); ++i)
        if (kAxisNames[i] == name) return static_cast<InputAxis>(i);
    return std::nullopt;
}

void InputState::Snapshot() {
    // Tapped keys are merged in for this snapshot only. A tapped key absent from keysHeld thus
    // goes down now and, unless pressed again, comes up in the next snapshot.
    std::set<KeyCode> current = keysHeld;
    current.insert(tappedKeys.begin(), tappedKeys.end());
    tappedKeys.clear();
    frameDown.clear();
    frameUp.clear();
    // Down is current minus previous, up is previous minus current. With previous {W, A} and
    // current {A, D}, down is {D} and up is {W}. set_difference needs sorted input, which std::set
    // provides.
    std::set_difference(current.begin(), current.end(), previousHeld.begin(), previousHeld.end(),
                        std::inserter(frameDown, frameDown.end()));
    std::set_difference(previousHeld.begin(), previousHeld.end(), current.begin(), current.end(),
                        std::inserter(frameUp, frameUp.end()));
    frameHeld = current;
    previousHeld = current;
    frameAxes = axes;

    // The pointer follows the same rule as keys: a tap counts as held for one snapshot.
    const bool held = pointerHeld || pointerTapped;
    pointerTapped = false;
    framePointerDown = held && !previousPointerHeld;
    framePointerUp = !held && previousPointerHeld;
    framePointerHeld = held;
    previousPointerHeld = held;
    framePointerPosition = pointerPosition;
    framePointerStartedOverUI = pointerStartedOverUI;
}

float Input::GetAxis(InputAxis axis) {
    const InputState* s = state();
    if (!s) return 0.0f;
    const float value = s->frameAxes[axis];
    // Look axes are pointer deltas and may exceed 1; movement axes are stick deflections.
    if (axis == InputAxis::MouseX || axis == InputAxis::MouseY) return value;
    return std::clamp(value, -1.0f, 1.0f);
}
float Input::GetAxis(std::string_view name) {
    const std::optional<InputAxis> axis = AxisNamed(name);
    return axis ? GetAxis(*axis) : 0.0f;
}
bool Input::GetKey(KeyCode key) {
    return state() && state()->frameHeld.count(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return state() && state()->frameDown.count(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return state() && state()->frameUp.count(key);
}
bool Input::GetMouseButton(int button) {
    return button == 0 && state() && state()->framePointerHeld;
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && state() && state()->framePointerDown;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && state() && state()->framePointerUp;
}
glm::vec2 Input::mousePosition() {
    return state() ? state()->framePointerPosition : glm::vec2(0.0f);
}
bool Input::pointerStartedOverUI() {
    return state() && state()->framePointerStartedOverUI;
}
