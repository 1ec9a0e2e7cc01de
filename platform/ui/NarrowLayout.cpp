/*
 * Switches a set of UI rectangles and objects between two layouts according to canvas width. Start
 * always applies one of them; after that, Update applies a layout only when the width crosses the
 * threshold. Elements added later catch up at once.
 */
#include "platform/ui/NarrowLayout.h"

#include "platform/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiLayout.h"

UIPlacement UIPlacement::Of(const UIRect& rect) {
    return {rect.anchorMin, rect.anchorMax, rect.pivot, rect.anchoredPosition, rect.sizeDelta};
}

void UIPlacement::ApplyTo(UIRect& rect) const {
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = anchoredPosition;
    rect.sizeDelta = sizeDelta;
}

void NarrowLayout::Add(UIRect& rect, const UIPlacement& narrow) {
    // The wide placement is captured before the narrow one can overwrite it, so add an element
    // while it sits in its wide place.
    entries_.push_back({Ref<UIRect>(rect), UIPlacement::Of(rect), narrow});
    if (applied_ && narrow_) narrow.ApplyTo(rect);
}

void NarrowLayout::HideWhenNarrow(GameObject& object) {
    hidden_.emplace_back(object);
    if (applied_ && narrow_) object.SetActive(false);
}

float NarrowLayout::CanvasWidth() const {
    const glm::vec2 window(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // A 1080 x 1920 window has scale sqrt(0.5625 * 1.778) = 1, so its canvas is 1080 wide: narrow.
    return window.x / ui_layout::CanvasScale(window, referenceResolution);
}

void NarrowLayout::Start() {
    Apply(CanvasWidth() < narrowBelow);
}

void NarrowLayout::Update() {
    const bool narrow = CanvasWidth() < narrowBelow;
    if (!applied_ || narrow != narrow_) Apply(narrow);
}

void NarrowLayout::Apply(bool narrow) {
    narrow_ = narrow;
    applied_ = true;
    for (Entry& e : entries_)
        if (UIRect* r = e.rect.get()) (narrow ? e.narrow : e.wide).ApplyTo(*r);
    for (auto& o : hidden_)
        if (GameObject* g = o.get()) g->SetActive(!narrow);
    if (changed) changed(narrow);
}
