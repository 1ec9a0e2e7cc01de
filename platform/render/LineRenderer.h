#pragma once
// A strip of points drawn as a flat ribbon that turns to face the eye (the fuel hose). The width runs
// from startWidth at the first point to endWidth at the last, and so does the colour (times the
// material's colour when there is a material). Points are world positions unless useWorldSpace is
// false, when they are in the object's local space.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Color.h"
#include "platform/Registry.h"
#include "platform/render/Material.h"

class LineRenderer : public Behaviour, public Registered<LineRenderer> {
public:
    ~LineRenderer() override;

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;
    MaterialRef material;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing keeps the existing points and adds points at the origin; shrinking drops the last ones.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (GetPosition answers the origin).
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    // Replaces every point (and the count).
    void SetPositions(const std::vector<glm::vec3>& positions) { positions_ = positions; }
    const std::vector<glm::vec3>& positions() const { return positions_; }
    // The points in world space.
    std::vector<glm::vec3> WorldPositions() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<glm::vec3> positions_;
};
