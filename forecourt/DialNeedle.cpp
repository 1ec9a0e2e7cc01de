/*
 * Reads the needle's z rotation late in the frame and turns it into dot positions.
 */
#include "forecourt/DialNeedle.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/UI.h"

void DialNeedle::LateUpdate() {
    const float z = glm::radians(Transform::ToEuler(transform().localRotation).z);
    const glm::vec2 dir{-std::sin(z), std::cos(z)};
    // Counts only children that have a UIRect, so by default the dots sit 18, 40, 62 pixels out.
    int i = 0;
    for (Transform* child : transform().children())
        if (auto* r = child->GetComponent<UIRect>())
            r->anchoredPosition = dir * (inner + spacing * static_cast<float>(i++));
}
