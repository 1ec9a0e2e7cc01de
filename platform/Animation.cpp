/*
 * Replays a pop-up from its rest position on every enable, with Update deriving position and alpha
 * from elapsed time.
 */
#include "platform/Animation.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/UI.h"

void PopupAnimation::OnEnable() {
    auto* rect = GetComponent<UIRect>();
    // Captured only once, because Update leaves the rect displaced and a fresh capture would start
    // each replay higher.
    if (!captured_ && rect) {
        start_ = rect->anchoredPosition;
        captured_ = true;
    }
    if (rect) rect->anchoredPosition = start_;
    t_ = 0.0f;
    ended_ = false;
    if (auto* text = gameObject().GetComponentInChildren<Text>())
        baseAlpha_ = text->color.a > 0 ? text->color.a : 1.0f;
}

void PopupAnimation::Update() {
    if (ended_) return;
    t_ += Time::deltaTime();
    const float k = std::clamp(progress(), 0.0f, 1.0f);
    if (auto* rect = GetComponent<UIRect>()) rect->anchoredPosition = start_ + rise * k;
    // Full alpha until k = 0.7, then linear to zero: k = 0.85 leaves half of baseAlpha_.
    if (fade)
        if (auto* text = gameObject().GetComponentInChildren<Text>())
            text->color.a = baseAlpha_ * (k < 0.7f ? 1.0f : 1.0f - (k - 0.7f) / 0.3f);
    if (t_ >= length) {
        ended_ = true;
        onEnd.Invoke();
    }
}
