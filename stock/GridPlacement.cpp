/*
 * Shifts an element to its grid cell; one without a UIRect, or a negative k, stays put.
 */
#include "stock/GridPlacement.h"

#include "platform/GameObject.h"
#include "platform/ui/UI.h"

void GridPlacement::Place(GameObject& made, int k) const {
    auto* rect = made.GetComponent<UIRect>();
    if (!rect || k < 0) return;
    const int across = perRow > 0 ? perRow : 1;
    // With perRow 3, k = 7 moves one step.x and two step.y. The shift is added, so place each
    // element once.
    rect->anchoredPosition +=
        glm::vec2(static_cast<float>(k % across) * step.x, static_cast<float>(k / across) * step.y);
}
