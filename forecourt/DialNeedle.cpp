/*
 * Lays the dots out once, in child order: 18, 40, 62 and so on with the default gaps. A child
 * without a UIRect takes no place.
 */
#include "forecourt/DialNeedle.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/UI.h"

void DialNeedle::Awake() {
    int i = 0;
    for (Transform* child : transform().children())
        if (auto* r = child->GetComponent<UIRect>())
            r->anchoredPosition = {0.0f, inner + spacing * static_cast<float>(i++)};
}
