#pragma once
// A control that acts while it is held down, as the pump's fill control does: `onPress` when a press
// that began on it starts, `onRelease` when that press ends or slides off it (or the control is
// hidden). The UI model's buttons only report a finished tap, so this reads the game's pointer and
// lays the control out on the screen the way the painter does (a screen-space canvas scaled by the
// geometric mean of the width and height ratios to its reference resolution).
#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Event.h"

class HoldButton : public Behaviour {
public:
    Event<> onPress;
    Event<> onRelease;

    bool held() const { return held_; }
    // Whether a screen point (pixels, origin bottom-left) lies on the control.
    bool Contains(glm::vec2 screenPoint) const;

    void Update() override;
    void OnDisable() override;

private:
    bool held_ = false;
    bool claimed_ = false;
};
