/*
 * Both operations walk this object and those below it, change their colliders and end by
 * destroying this component, so an instance serves one call.
 */
#include "player/GenerateCollider.h"

#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"

void GenerateCollider::GenerateChildColliders() {
    for (MeshRenderer* renderer : gameObject().GetComponentsInChildren<MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        GameObject& object = renderer->gameObject();
        // A collider of another type counts too, so an object with a box keeps just that.
        if (object.GetComponent<Collider>()) continue;
        object.AddComponent<MeshCollider>().sharedMesh = renderer->mesh;
        Debug::Log("Add MeshCollider To Object Named " + object.name);
    }
    DestroyImmediate(*this);
}

void GenerateCollider::RemoveChildColliders() {
    // Found first and removed after the walk, so removing never disturbs the list being walked.
    std::vector<Ref<Collider>> found;
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>())
        found.emplace_back(c);
    // References are held rather than raw pointers, so a collider that has gone meanwhile reads as
    // null and is skipped.
    for (const Ref<Collider>& c : found)
        if (Collider* collider = c.get()) DestroyImmediate(*collider);
    DestroyImmediate(*this);
}
