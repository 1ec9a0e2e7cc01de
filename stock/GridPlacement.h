#pragma once
// Where the screens put the rows they rebuild (market buttons, checkout lines, inventory slots): the
// k-th element of a list moves k places along a grid from the spot its template puts it, `perRow`
// across (step.x) before starting the next row (step.y). Set by the scene with the template's size.
#include <glm/glm.hpp>

class GameObject;

struct GridPlacement {
    int perRow = 1;
    glm::vec2 step{0.0f};

    void Place(GameObject& made, int k) const;
};
