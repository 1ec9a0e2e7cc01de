/*
 * Answers two questions from the UI layout: which element lies under a point, and where an element
 * sits on the screen. The hit test collects the usable canvases of the loaded scenes, sorts them,
 * then walks each tree in painting order. Each later match overwrites the one before, so the hit
 * left at the end is the topmost one.
 */
#include "app/ScreenHit.h"

#include <algorithm>
#include <vector>

#include "platform/Runtime.h"
#include "platform/ui/UiLayout.h"

namespace {

struct Walk {
    glm::vec2 point;
    glm::vec2 screen;
    ScreenHit hit;

    // A child is visited even when the point misses its parent, so an element that sticks out of
    // its parent still catches the tap. Rects go down the tree unscaled; only the copy used for
    // the test is in window pixels.
    void Tree(GameObject& object, const UIRectArea& parentRect, float scale, Button* enclosingButton) {
        if (!object.activeSelf()) return;
        const UIRect* uiRect = object.GetComponent<UIRect>();
        const bool isCanvas = object.GetComponent<Canvas>() != nullptr;
        // A canvas takes the area it was handed, whatever its own UIRect says; an object without a
        // UIRect passes its parent's rect on to its children.
        const UIRectArea rect = uiRect && !isCanvas ? uiRect->Compute(parentRect) : parentRect;
        const UIRectArea onScreen = ui_layout::ToWindow(rect, screen, scale);

        Button* button = object.GetComponent<Button>();
        // A disabled button owns nothing: its image belongs to the enclosing button, or blocks
        // when there is none.
        if (button && !button->enabled()) button = nullptr;
        Button* owner = button ? button : enclosingButton;
        if (onScreen.Contains(point)) {
            const Image* image = object.GetComponent<Image>();
            if (image && image->enabled())
                Take(owner ? ScreenHit::Kind::Button : ScreenHit::Kind::Blocked, owner, nullptr, onScreen);
            else if (button)
                Take(ScreenHit::Kind::Button, button, nullptr, onScreen);
            // Tested after the image, so a slider that has an Image on the same object is reported
            // as a slider.
            if (Slider* slider = object.GetComponent<Slider>(); slider && slider->enabled())
                Take(ScreenHit::Kind::Slider, nullptr, slider, onScreen);
        }
        for (Transform* child : object.transform().children())
            Tree(child->gameObject(), rect, scale, owner);
    }

    void Take(ScreenHit::Kind kind, Button* button, Slider* slider, const UIRectArea& rect) {
        hit.kind = kind;
        hit.button = Ref<Button>(button);
        hit.slider = Ref<Slider>(slider);
        hit.rect = rect;
    }
};

}  // namespace

ScreenHit HitTestScreen(Runtime& runtime, glm::vec2 point, glm::vec2 screen) {
    std::vector<Canvas*> canvases;
    for (Scene* scene : runtime.loadedScenes())
        for (const auto& object : scene->objects())
            if (auto* canvas = object->GetComponent<Canvas>();
                canvas && !object->destroyRequested() && canvas->isActiveAndEnabled() &&
                canvas->renderMode == Canvas::RenderMode::ScreenSpace)
                canvases.push_back(canvas);
    // Stable, so canvases with equal sortingOrder keep the order they were found in, and the later
    // one wins the tap.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    Walk walk{point, screen, {}};
    for (Canvas* canvas : canvases) {
        const float scale = ui_layout::CanvasScale(screen, canvas->referenceResolution);
        walk.Tree(canvas->gameObject(), ui_layout::CanvasArea(screen, scale), scale, nullptr);
    }
    return walk.hit;
}

std::optional<UIRectArea> ScreenRectOf(const GameObject& object, glm::vec2 screen) {
    const UIRect* rect = object.GetComponent<UIRect>();
    if (!rect) return std::nullopt;
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    if (!canvas || canvas->renderMode != Canvas::RenderMode::ScreenSpace) return std::nullopt;
    return ui_layout::ElementWindowRect(*rect, screen);
}
