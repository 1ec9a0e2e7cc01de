#include "forecourt/HoldButton.h"

#include <cmath>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/UI.h"

bool HoldButton::Contains(glm::vec2 screenPoint) const {
    std::vector<const UIRect*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) {
            canvas = c;
            break;
        }
        if (auto* r = t->gameObject().GetComponent<UIRect>()) chain.push_back(r);
    }
    const glm::vec2 window{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const glm::vec2 reference = canvas ? canvas->referenceResolution : glm::vec2(1920.0f, 1080.0f);
    const float scale = std::sqrt((window.x / reference.x) * (window.y / reference.y));
    UIRectArea area;
    area.max = window / scale;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        area = (*it)->Compute(area);
    return area.Contains(screenPoint / scale);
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
