/*
 * Works out where UI elements lie and how they react to input. Layout runs from the canvas down,
 * each UIRect taking its area from the nearest UIRect above it. Button presses and slider changes
 * reach the game through events.
 */
#include "platform/ui/UI.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/Log.h"

bool Canvas::PressUse() {
    // Press returns false for a hidden, disabled or non-interactable button, so the key falls
    // through to the next one; a listener that throws still counts as a press.
    if (Button* button = interactionButton.get(); button && button->Press()) return true;
    for (const Ref<Button>& use : useButtons)
        if (Button* button = use.get(); button && button->Press()) return true;
    return false;
}

UIRectArea UIRect::Compute(const UIRectArea& parent) const {
    const glm::vec2 psize = parent.size();
    const glm::vec2 amin = parent.min + psize * anchorMin;
    const glm::vec2 amax = parent.min + psize * anchorMax;
    const glm::vec2 size = (amax - amin) + sizeDelta;
    const glm::vec2 anchorRef = amin + (amax - amin) * pivot;
    const glm::vec2 pivotPos = anchorRef + anchoredPosition;
    UIRectArea r;
    // In a 1920 x 1080 parent, centred anchors and pivot with size 100 and no offset put the pivot
    // at (960, 540) and min at (910, 490).
    r.min = pivotPos - size * pivot;
    r.max = r.min + size;
    return r;
}

UIRectArea UIRect::CanvasRect() const {
    std::vector<const UIRect*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) {
            canvas = c;
            break;
        }
        if (auto* r = t->gameObject().GetComponent<UIRect>()) chain.push_back(r);
    }
    UIRectArea area;
    area.max = canvas ? canvas->referenceResolution : glm::vec2(1920.0f, 1080.0f);
    // The chain runs from child to root, so going backwards has each parent's area ready before
    // its child needs it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        area = (*it)->Compute(area);
    return area;
}

std::string Text::PlainText() const {
    if (!richText) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string_view tag(text.data() + i + 1, close - i - 1);
                if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
                // Unknown tags, and a '<' with no '>' after it, stay as text: "a < b" is kept
                // whole.
                if (tag.rfind("color", 0) == 0 || tag == "b" || tag == "i" || tag.rfind("size", 0) == 0) {
                    i = close;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

void Image::SetFillAmount(float value) {
    fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // A listener that fails ends this press only: the error is logged with the button's name and the
    // game goes on.
    try {
        onClick.Invoke();
    } catch (const std::exception& e) {
        Debug::LogError(fmt::format("Exception in the listener of button {}: {}", ObjectName(), e.what()));
    } catch (...) {
        Debug::LogError(
            fmt::format("Exception in the listener of button {}: unknown exception", ObjectName()));
    }
    return true;
}

void Slider::SetValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    // Compared after clamping, so pushing past a limit already reached raises nothing. The value
    // is stored before the event, so a listener setting it again stops here.
    if (v == value_) return;
    value_ = v;
    onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = std::clamp(v, minValue, maxValue);
}
