#pragma once
// An axis-aligned box in its object's local space: `center` and `size` are local units, scaled with
// the object. The station's walls, counters and floors, triggers on the forecourt, loose crates.
#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    ColliderField<glm::vec3> center{*this, glm::vec3(0.0f)};
    ColliderField<glm::vec3> size{*this, glm::vec3(1.0f)};

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& lossyScale) const override;
    glm::vec3 LocalCenter() const override { return center; }
    glm::vec4 ShapeKey() const override;
    bool ContainsPoint(const glm::vec3& world) const override;
};
