#include "frontend/ui/HitList.h"

UiHit HitList::Find(glm::vec2 point) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        if (!it->rect.Contains(point)) continue;
        UiHit h;
        h.kind = it->kind;
        h.button = it->button;
        h.slider = it->slider;
        h.rect = it->rect;
        // An element destroyed since the last paint no longer catches taps.
        if (h.kind == UiHit::Kind::Button && !h.button) continue;
        if (h.kind == UiHit::Kind::Slider && !h.slider) continue;
        return h;
    }
    return {};
}
