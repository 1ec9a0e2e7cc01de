#pragma once
// Which UI element a tap at a screen point lands on, worked out from the UI model without painting,
// by the window painter's rules (frontend/UiPainter.h): screen-space canvases by sortingOrder, each
// tree depth first in child order, hidden subtrees skipped, the last element under the point on top;
// an Image or a Button catches the tap (a caption or icon inside a button gives it to the button),
// a Slider catches it as a slider, an Image outside any button blocks it. World-space canvases (painted
// under the HUD) do not catch taps here. Screen points are pixels of a screen of the given size,
// origin at the top-left, y down, as the window's are.
#include <optional>

#include <glm/glm.hpp>

#include "platform/Ref.h"
#include "platform/ui/UI.h"

class GameObject;
class Runtime;

struct ScreenHit {
    enum class Kind { None, Blocked, Button, Slider };
    Kind kind = Kind::None;
    Ref<Button> button;
    Ref<Slider> slider;
    UIRectArea rect;  // the element's rect, screen pixels, y down
};

ScreenHit HitTestScreen(Runtime& runtime, glm::vec2 point, glm::vec2 screen);

// The rect of `object` as laid out on a screen of this size (pixels, y down) when it is a UI element
// of a screen-space canvas; none for anything else (a world object, a world-space canvas's element).
std::optional<UIRectArea> ScreenRectOf(const GameObject& object, glm::vec2 screen);
