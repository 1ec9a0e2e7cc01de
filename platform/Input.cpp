#include "platform/Input.h"

#include <algorithm>
#include <iterator>

#include "platform/Runtime.h"

void InputState::Snapshot() {
    std::set<KeyCode> current = keysHeld;
    current.insert(tappedKeys.begin(), tappedKeys.end());
    tappedKeys.clear();
    frameDown.clear();
    frameUp.clear();
    std::set_difference(current.begin(), current.end(), previousHeld.begin(), previousHeld.end(),
                        std::inserter(frameDown, frameDown.end()));
    std::set_difference(previousHeld.begin(), previousHeld.end(), current.begin(), current.end(),
                        std::inserter(frameUp, frameUp.end()));
    frameHeld = current;
    previousHeld = current;
    frameAxes = axes;
    framePointerHeld = pointerHeld;
    framePointerPosition = pointerPosition;
}

namespace {
const InputState* state() {
    return Runtime::HasCurrent() ? &Runtime::Current().input : nullptr;
}
}  // namespace

float Input::GetAxis(std::string_view name) {
    const InputState* s = state();
    if (!s) return 0.0f;
    auto it = s->frameAxes.find(name);
    if (it == s->frameAxes.end()) return 0.0f;
    // Look axes are pointer deltas and may exceed 1; movement axes are stick deflections.
    return name.rfind("Mouse", 0) == 0 ? it->second : std::clamp(it->second, -1.0f, 1.0f);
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
glm::vec2 Input::mousePosition() {
    return state() ? state()->framePointerPosition : glm::vec2(0.0f);
}
