/*
 * Ties colliders to the physics world and gives the box and mesh kinds their shapes. Enabling adds
 * a collider to the world, and disabling or destroying removes it. In between, changes to fields,
 * transform or hierarchy only queue it there, and do nothing while it has no world. The box and
 * mesh parts answer for their size in local units and bake the object's scale into the Bullet
 * shape.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace physics_glue;

Collider::Collider(Kind kind) : kind_(kind) {}

Collider::~Collider() {
    if (world_) world_->Remove(*this, false);
}

void Collider::FieldChanged() {
    if (world_) world_->Queue(*this);
}

void Collider::TransformMoved() {
    if (world_) world_->Queue(*this);
}

void Collider::HierarchyChanged() {
    // A new parent can put another body nearest, so the remembered one is dropped.
    bodyKnown_ = false;
    if (world_) world_->Queue(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The answer is remembered only while the collider is in a world, null included; outside one,
    // every call searches again.
    if (world_ && bodyKnown_) return body_;
    Rigidbody* rb = FindBody();
    if (world_) {
        body_ = rb;
        bodyKnown_ = true;
    }
    return rb;
}

Rigidbody* Collider::FindBody() const {
    // Starts at the collider's own object and climbs, so the nearest enabled body wins and a
    // disabled one is passed over.
    for (Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->enabled()) return rb;
    return nullptr;
}

glm::vec3 Collider::WorldCenter() const {
    return transform().TransformPoint(LocalCenter());
}

// ---------------------------------------------------------------- box

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& lossyScale) const {
    // Bullet takes half extents: size 4 at scale 0.5 gives 1. The absolute value copes with
    // mirrored scales, and the floor keeps a flat box from having no thickness.
    const glm::vec3 half = glm::max(glm::abs(size.value() * lossyScale) * 0.5f, glm::vec3(1e-3f));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Thin boxes (floors, panels) would otherwise be rounded by the default margin.
    shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return shape;
}

glm::vec4 BoxCollider::ShapeKey() const {
    return glm::vec4(size.value(), 0.0f);
}

bool BoxCollider::ContainsPoint(const glm::vec3& world) const {
    // Tested in local space, where rotation and scale are already undone, so the unscaled size
    // applies. A point exactly on a face counts as outside.
    const glm::vec3 local = transform().InverseTransformPoint(world) - center.value();
    const glm::vec3 half = glm::abs(size.value()) * 0.5f;
    return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
}

// ---------------------------------------------------------------- mesh

MeshCollider::MeshCollider() : Collider(Kind::Mesh) {}
MeshCollider::~MeshCollider() = default;

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& lossyScale) const {
    if (!sharedMesh || sharedMesh->indices.size() < 3 || sharedMesh->positions.empty())
        return std::make_unique<btEmptyShape>();
    const Mesh& m = *sharedMesh;
    // Bullet's triangle array points into these buffers instead of copying them, so they are
    // members and must stay alive and unresized for as long as the shape is in use.
    scaled_.clear();
    for (const glm::vec3& p : m.positions) {
        const glm::vec3 s = p * lossyScale;
        scaled_.insert(scaled_.end(), {s.x, s.y, s.z});
    }
    // Indices left over after the last whole triangle are dropped: 8 become 6, which is two
    // triangles.
    indices_.assign(m.indices.begin(), m.indices.end() - static_cast<long>(m.indices.size() % 3));
    triangles_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(m.positions.size()), scaled_.data(), static_cast<int>(3 * sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
}

glm::vec4 MeshCollider::ShapeKey() const {
    // Any other mesh gives another key (the address is only compared, never followed).
    const auto address = reinterpret_cast<std::uintptr_t>(sharedMesh.get());
    // Sixteen bits to each part, because a float holds such integers exactly; a whole address
    // would be rounded and could match another.
    return glm::vec4(static_cast<float>(address & 0xffffu), static_cast<float>((address >> 16) & 0xffffu),
                     static_cast<float>((address >> 32) & 0xffffu), static_cast<float>(address >> 48));
}

// Interpolates the texture coordinates of a triangle's corners at a world point. Gives zero for a
// missing mesh, a triangle or vertex index out of range, or a mesh without one coordinate per
// vertex.
glm::vec2 MeshCollider::TextureCoordAt(int triangle, const glm::vec3& worldPoint) const {
    if (!sharedMesh) return glm::vec2(0.0f);
    const Mesh& m = *sharedMesh;
    const std::size_t base = static_cast<std::size_t>(triangle) * 3;
    if (triangle < 0 || base + 2 >= m.indices.size() + 0 || m.uvs.size() != m.positions.size())
        return glm::vec2(0.0f);
    const Transform& t = transform();
    const glm::vec3 scale = t.lossyScale();
    // Only position and rotation are undone; the scale goes onto the corners instead, which avoids
    // dividing by a zero scale.
    const glm::vec3 p = glm::inverse(t.rotation()) * (worldPoint - t.position());
    const unsigned i0 = m.indices[base], i1 = m.indices[base + 1], i2 = m.indices[base + 2];
    if (i0 >= m.positions.size() || i1 >= m.positions.size() || i2 >= m.positions.size())
        return glm::vec2(0.0f);
    const glm::vec3 a = m.positions[i0] * scale, b = m.positions[i1] * scale, c = m.positions[i2] * scale;
    const glm::vec3 v0 = b - a, v1 = c - a, v2 = p - a;
    const float d00 = glm::dot(v0, v0), d01 = glm::dot(v0, v1), d11 = glm::dot(v1, v1);
    const float d20 = glm::dot(v2, v0), d21 = glm::dot(v2, v1);
    const float den = d00 * d11 - d01 * d01;
    // A triangle with no area has no weights to solve for, so its first corner answers.
    if (std::abs(den) < 1e-12f) return m.uvs[i0];
    // The weights of the second and third corners. For corners (0,0,0), (2,0,0), (0,2,0) and point
    // (1,0.5,0), den is 16, v is 0.5 and w is 0.25, which leaves 0.25 for the first.
    const float v = (d11 * d20 - d01 * d21) / den;
    const float w = (d00 * d21 - d01 * d20) / den;
    const float u = 1.0f - v - w;
    return m.uvs[i0] * u + m.uvs[i1] * v + m.uvs[i2] * w;
}
