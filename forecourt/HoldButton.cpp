#include "forecourt/HoldButton.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/UI.h"
#include "platform/ui/UiLayout.h"

bool HoldButton::Contains(glm::vec2 screenPoint) const {
    const UIRect* rect = GetComponent<UIRect>();
    if (!rect) return false;
    const glm::vec2 window{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // The pointer counts y up from the bottom; the laid-out rect is in window pixels, y down.
    return ui_layout::ElementWindowRect(*rect, window).Contains({screenPoint.x, window.y - screenPoint.y});
}

void HoldButton::Update() {
    // Only a press that begins on the control takes hold of it; a finger sliding on from elsewhere
    // does not start it.
    if (Input::GetMouseButtonDown(0)) claimed_ = Contains(Input::mousePosition());
    if (!Input::GetMouseButton(0)) claimed_ = false;
    const bool down = claimed_ && Contains(Input::mousePosition());
    if (down && !held_) {
        held_ = true;
        onPress.Invoke();
    } else if (!down && held_) {
        held_ = false;
        onRelease.Invoke();
    }
}

void HoldButton::OnDisable() {
    claimed_ = false;
    if (held_) {
        held_ = false;
        onRelease.Invoke();
    }
}
