/*
 * Scales the alpha of a panel's graphics from zero to their recorded values. OnEnable collects
 * them once, and Fade drives Apply each frame.
 */
#include "flow/PanelFadeIn.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/UI.h"

namespace {
void Walk(Transform& t, std::vector<Transform*>& out) {
    out.push_back(&t);
    for (Transform* c : t.children())
        Walk(*c, out);
}
}  // namespace

void PanelFadeIn::Collect() {
    collected_ = true;
    std::vector<Transform*> all;
    Walk(transform(), all);
    for (Transform* t : all) {
        // Only what shows with the panel now: buttons that appear later are not faded.
        if (!t->gameObject().activeInHierarchy()) continue;
        // The recorded alpha is the fade's target: 0.8 at fraction 0.5 shows as 0.4.
        if (Image* image = t->gameObject().GetComponent<Image>())
            faded_.push_back({Ref<Image>(image), {}, image->color.a});
        if (Text* text = t->gameObject().GetComponent<Text>())
            faded_.push_back({{}, Ref<Text>(text), text->color.a});
    }
}

void PanelFadeIn::Apply(float fraction) {
    for (Faded& f : faded_) {
        if (Image* image = f.image.get()) image->color.a = f.alpha * fraction;
        if (Text* text = f.text.get()) text->color.a = f.alpha * fraction;
    }
}

void PanelFadeIn::OnEnable() {
    // Must precede Apply(0), or zeros would be recorded as the targets.
    if (!collected_) Collect();
    Apply(0.0f);
    fading_ = true;
    StartCoroutine(Fade());
}

Routine PanelFadeIn::Fade() {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await NextFrame{};
        elapsed += Time::deltaTime();
        Apply(std::clamp(elapsed / duration, 0.0f, 1.0f));
    }
    // Also covers a duration of zero, where the loop never runs.
    Apply(1.0f);
    // Cleared first, so listeners to `shown` already find fading() false.
    fading_ = false;
    shown.Invoke();
}
