/*
 * Stores the strip's points and lists the renderer while it is enabled; WorldPositions answers
 * them in world space whichever space they were set in.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Runtime.h"

LineRenderer::~LineRenderer() {
    Leave();
}
void LineRenderer::OnEnable() {
    Join();
}
void LineRenderer::OnDisable() {
    Leave();
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count becomes 0; cast to size_t unclamped, -1 would ask for an enormous vector.
    positions_.resize(static_cast<std::size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return positions_[static_cast<std::size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
    // These points are already world positions, so the object's transform must not be applied.
    if (useWorldSpace) return positions_;
    std::vector<glm::vec3> out;
    out.reserve(positions_.size());
    for (const glm::vec3& p : positions_)
        out.push_back(transform().TransformPoint(p));
    return out;
}
