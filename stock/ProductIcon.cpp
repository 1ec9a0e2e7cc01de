/*
 * Checks shape names against the fixed list and dresses an Image by writing sprite names and tints
 * into it.
 */
#include "stock/ProductIcon.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/UI.h"

bool ProductIcon::IsKnownShape(std::string_view shape) {
    return std::ranges::find(kShapes, shape) != std::end(kShapes);
}

void ProductIcon::ApplyTo(Image& icon) const {
    icon.sprite = SpriteName();
    icon.color = body;
    // The loop stops at the first child with an Image; when there is none, the accent goes unused.
    for (Transform* child : icon.transform().children()) {
        if (auto* label = child->gameObject().GetComponent<Image>()) {
            label->sprite = AccentSpriteName();
            label->color = accent;
            return;
        }
    }
}
