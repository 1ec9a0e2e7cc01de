/*
 * Creates, names and looks up a scene's objects; the flat list owns them, and the transforms'
 * parent and child pointers only link them.
 */
#include "platform/Scene.h"

#include "platform/Runtime.h"

Scene::~Scene() {
    // Children before parents, so no transform outlives the parent it points to.
    while (!objects_.empty())
        objects_.pop_back();
}

GameObject& Scene::CreateObject(std::string objectName, Transform* parent) {
    Scene* owner = this;
    // A parent that belongs to no scene leaves the new object in this one.
    if (parent && parent->gameObject().scene()) owner = parent->gameObject().scene();
    owner->objects_.push_back(std::make_unique<GameObject>(std::move(objectName)));
    // Stays valid as the list grows: the vector moves its unique_ptrs, not the objects.
    GameObject& o = *owner->objects_.back();
    o.scene_ = owner;
    if (parent) {
        o.transform().parent_ = parent;
        parent->children_.push_back(&o.transform());
    }
    return o;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::FindAny(std::string_view n) const {
    // An object awaiting destruction is passed over, so a later namesake can be found.
    for (auto& o : objects_)
        if (o->name == n && !o->destroyRequested()) return o.get();
    return nullptr;
}

std::string Scene::NextSpawnName(std::string_view kind) {
    auto it = spawned_.find(kind);
    // Starts at 0 and is incremented before use, so the first number is 1.
    if (it == spawned_.end()) it = spawned_.emplace(std::string(kind), 0).first;
    return std::string(kind) + " " + std::to_string(++it->second);
}
