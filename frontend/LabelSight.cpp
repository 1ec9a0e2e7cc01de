#include "frontend/LabelSight.h"

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RigidSkin.h"
#include "platform/ui/UI.h"

namespace {

// How far the eye may move between two of a label's rays before the kept answer is stale (a cut to
// another shot).
constexpr float kEyeJump = 1.5f;
// A hit this near the anchor is the label's own surroundings, not something in front of it.
constexpr float kAnchorSlack = 0.05f;

// Whether the eye sees an object as solid: drawn opaque by its own mesh, a jointed figure, or a mesh
// of a child or grandchild (a body collider on the root of a model).
bool LooksSolid(const GameObject& o, int depth) {
    if (const auto* r = o.GetComponent<MeshRenderer>();
        r && r->enabled() && r->mesh && r->material && !r->material->drawsBlended())
        return true;
    if (const auto* skin = o.GetComponent<RigidSkin>(); skin && skin->enabled()) return true;
    if (depth == 0) return false;
    for (const Transform* child : o.transform().children())
        if (child->gameObject().activeSelf() && LooksSolid(child->gameObject(), depth - 1)) return true;
    return false;
}

}  // namespace

bool LabelSight::Blocked(PhysicsWorld& physics, const Canvas& canvas, const glm::vec3& eye) {
    const glm::vec3 anchor = canvas.transform().position();
    const float distance = glm::distance(eye, anchor) - kAnchorSlack;
    if (distance <= 0.0f) return false;
    const Transform* carrier = canvas.transform().parent();
    RaycastHit hit;
    return physics.Raycast(Ray{eye, anchor - eye}, hit, distance, [carrier](const Collider& c) {
        if (c.isTrigger) return false;
        if (carrier && c.transform().IsChildOf(*carrier)) return false;
        return LooksSolid(c.gameObject(), 2);
    });
}

bool LabelSight::Visible(PhysicsWorld& physics, const Canvas& canvas, const glm::vec3& eye,
                         std::uint64_t frame) {
    auto [it, added] = entries_.try_emplace(&canvas);
    Entry& e = it->second;
    // Each label has its own turn among the frames, so their rays do not all fall in one.
    const std::uint64_t turn = (reinterpret_cast<std::uintptr_t>(&canvas) >> 4) % kRecastFrames;
    const bool stale = added || e.askedIn + 1 < frame || glm::distance(e.eye, eye) > kEyeJump ||
                       (frame % kRecastFrames == turn && frame > e.castIn);
    e.askedIn = frame;
    if (stale) {
        e.visible = !Blocked(physics, canvas, eye);
        e.castIn = frame;
        e.eye = eye;
        ++rays_;
    }
    return e.visible;
}

void LabelSight::Forget(std::uint64_t frame) {
    std::erase_if(entries_, [frame](const auto& entry) { return entry.second.askedIn < frame; });
}
