#include "core/EscapeCloser.h"

#include <algorithm>

#include "platform/Input.h"

namespace {

// Where an object comes in the painting order: its sibling indices from the root down. A parent's path
// is a prefix of its children's, and so sorts before them, as it is painted before them.
std::vector<int> PaintPath(const GameObject& object) {
    std::vector<int> path;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

const EscapeCloser::Panel* EscapeCloser::Topmost() const {
    const Panel* top = nullptr;
    std::vector<int> topPath;
    for (const Panel& p : panels) {
        if (!p.panel || !p.panel->activeInHierarchy()) continue;
        std::vector<int> path = PaintPath(*p.panel);
        if (!top || path > topPath) {
            top = &p;
            topPath = std::move(path);
        }
    }
    return top;
}

bool EscapeCloser::Escape() {
    if (const Panel* top = Topmost()) {
        // A panel whose close button cannot be pressed right now stays open, and so does everything
        // under it: Escape never reaches past the panel in front.
        Button* close = top->close.get();
        return close && close->Press();
    }
    Button* pause = pauseButton.get();
    return pause && pause->Press();
}

void EscapeCloser::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) Escape();
}
