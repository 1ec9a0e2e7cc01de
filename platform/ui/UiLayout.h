#pragma once
// How a screen-space canvas meets the window: the canvas is scaled uniformly by the geometric mean of
// the width and height ratios to its reference resolution (a phone held either way reads the same),
// and laid out over the window's whole area at that scale; at the reference aspect the canvas rect is
// exactly the reference resolution. Canvas pixels have y up from the bottom-left, window pixels y down
// from the top-left. Pure arithmetic, no SDL or GL: the painter, the input devices, the scenario
// runner's hit test and game-side controls that read the pointer themselves (the pump's hold-to-fill
// button) share it.
#include <cmath>

#include <glm/glm.hpp>

#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/UI.h"

namespace ui_layout {

inline float CanvasScale(glm::vec2 window, glm::vec2 reference) {
    if (reference.x <= 0 || reference.y <= 0) return 1.0f;
    return std::sqrt((window.x / reference.x) * (window.y / reference.y));
}

// The canvas's own rect in canvas pixels for a window of this size.
inline UIRectArea CanvasArea(glm::vec2 window, float scale) {
    UIRectArea area;
    area.max = window / scale;
    return area;
}

// A canvas-pixel rect in window pixels: min is the top-left corner, max the bottom-right.
inline UIRectArea ToWindow(const UIRectArea& canvasRect, glm::vec2 window, float scale) {
    UIRectArea r;
    r.min = {canvasRect.min.x * scale, window.y - canvasRect.max.y * scale};
    r.max = {canvasRect.max.x * scale, window.y - canvasRect.min.y * scale};
    return r;
}

// The rect of a UI element of a screen-space canvas in window pixels, laid out for that window (the
// same walk as UIRect::CanvasRect, over the window's canvas area instead of the reference one).
inline UIRectArea ElementWindowRect(const UIRect& rect, glm::vec2 window) {
    std::vector<const UIRect*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &rect.transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) {
            canvas = c;
            break;
        }
        if (auto* r = t->gameObject().GetComponent<UIRect>()) chain.push_back(r);
    }
    const float scale = CanvasScale(window, canvas ? canvas->referenceResolution : glm::vec2(1920, 1080));
    UIRectArea area = CanvasArea(window, scale);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        area = (*it)->Compute(area);
    return ToWindow(area, window, scale);
}

}  // namespace ui_layout
