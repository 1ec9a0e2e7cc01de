#pragma once
// A screen laid out again when the display's canvas turns narrow (a phone held upright): each added
// element has its place on a wide canvas (the one it was built with) and its place on a narrow one,
// or is hidden there; `changed` lets the screen change what it places itself (its grids). The canvas
// width is the window's width in the display canvas's reference pixels (UiLayout.h), so a headless run
// (1920 x 1080) is always wide. Keep it on an object that stays shown: it checks the window in
// Start and every Update and moves the elements only when the width crosses `narrowBelow`.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

struct UIPlacement {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    static UIPlacement Of(const UIRect& rect);
    void ApplyTo(UIRect& rect) const;
};

class NarrowLayout : public Behaviour {
public:
    float narrowBelow = 1500.0f;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    std::function<void(bool narrow)> changed;

    // `rect` keeps its current place on a wide canvas and takes `narrow` on a narrow one.
    void Add(UIRect& rect, const UIPlacement& narrow);
    // `object` is shown on a wide canvas and hidden on a narrow one: only for what its screen always
    // shows (a header), since a change of width sets its active flag.
    void HideWhenNarrow(GameObject& object);

    bool narrow() const { return narrow_; }
    // The window's width in canvas pixels.
    float CanvasWidth() const;

    void Start() override;
    void Update() override;

private:
    void Apply(bool narrow);

    struct Entry {
        Ref<UIRect> rect;
        UIPlacement wide;
        UIPlacement narrow;
    };
    std::vector<Entry> entries_;
    std::vector<Ref<GameObject>> hidden_;
    bool narrow_ = false;
    bool applied_ = false;
};
