#include "shop/HeadUpIcon.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UI.h"

void HeadUpIcon::OnEnable() {
    Copy();
}

void HeadUpIcon::LateUpdate() {
    Copy();
}

void HeadUpIcon::Copy() {
    SpriteRenderer* from = source.get();
    Image* to = image.get();
    if (!from || !to) return;
    to->sprite = from->sprite;
    // No product yet: nothing to show rather than a white square.
    to->color = from->sprite.empty() ? Color{0.0f, 0.0f, 0.0f, 0.0f} : from->color;
}
