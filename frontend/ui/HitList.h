#pragma once
// Which element of the UI a tap lands on. The painter adds every element that catches taps as it paints
// it, so the last one added under a point is the topmost; a frame's list answers from the end of that
// frame until the end of the next. Front end only: filled in the render phase, asked by the input
// devices when they read the window's events.
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Ref.h"
#include "platform/ui/UI.h"

struct UiHit {
    enum class Kind { None, Blocked, Button, Slider, Controls };
    Kind kind = Kind::None;
    Ref<Button> button;
    Ref<Slider> slider;
    UIRectArea rect;  // window pixels, y down
};

class HitList {
public:
    // A frame's list starts empty; End makes it the one Find answers from.
    void Begin() { building_.clear(); }
    void Add(const UIRectArea& rect, UiHit::Kind kind, Ref<Button> button = {}, Ref<Slider> slider = {}) {
        building_.push_back({rect, kind, std::move(button), std::move(slider)});
    }
    void End() { hits_.swap(building_); }

    // The topmost element under a window point (pixels, y down) in the last finished frame. A button or
    // slider destroyed since then no longer catches taps: what lies under it answers instead.
    UiHit Find(glm::vec2 point) const;

private:
    struct Entry {
        UIRectArea rect;
        UiHit::Kind kind;
        Ref<Button> button;
        Ref<Slider> slider;
    };
    std::vector<Entry> hits_, building_;
};
