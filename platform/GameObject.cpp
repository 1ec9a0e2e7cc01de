#include "platform/GameObject.h"

#include <atomic>

#include "platform/Runtime.h"
#include "platform/Scene.h"

GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    transform_ = t.get();
    // Room for the transform and one more: most objects are a transform and a renderer or a collider,
    // and a spawn of a car's thirty parts then grows no list.
    components_.reserve(2);
    components_.push_back(std::move(t));
    ComponentsChanged();
}

GameObject::~GameObject() {
    // Components go in reverse order of addition, the transform last.
    while (!components_.empty())
        components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (value == activeSelf_) return;
    // Effective visibility is taken before and after the flag changes. Under a hidden parent both
    // are false, so the runtime is not told.
    const bool was = activeInHierarchy();
    activeSelf_ = value;
    const bool now = activeInHierarchy();
    if (was != now && Runtime::HasCurrent()) Runtime::Current().ActivationChanged(*this, now);
}

void GameObject::ComponentsChanged() {
    // One clock for every object, so a version is never seen on two lists.
    static std::atomic<std::uint64_t> clock{0};
    componentsVersion_ = ++clock;
}

void GameObject::Attach(std::unique_ptr<Component> component, unsigned hookMask) {
    component->owner_ = this;
    Component* c = component.get();
    components_.push_back(std::move(component));
    ComponentsChanged();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->hookMask_ = hookMask;
        if (Runtime::HasCurrent()) Runtime::Current().Attached(*this, *b);
    }
}

GameObject* GameObject::Find(std::string_view n) {
    if (!Runtime::HasCurrent()) return nullptr;
    // Linear scan in scene and object order: the first match wins.
    for (Scene* s : Runtime::Current().loadedScenes())
        for (auto& o : s->objects())
            if (!o->destroyRequested_ && o->name == n && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    if (!Runtime::HasCurrent()) return nullptr;
    for (Scene* s : Runtime::Current().loadedScenes())
        for (auto& o : s->objects())
            if (!o->destroyRequested_ && o->tag == t && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    if (!Runtime::HasCurrent()) return out;
    for (Scene* s : Runtime::Current().loadedScenes())
        for (auto& o : s->objects())
            if (!o->destroyRequested_ && o->tag == t && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}
