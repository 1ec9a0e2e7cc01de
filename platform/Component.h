#pragma once
// A part of a game object: its transform, a behaviour, a collider, a UI element... Owned by its game
// object, freed with it (or alone by Destroy(component)).
#include <string>

#include "platform/Object.h"

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& ObjectName() const override;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const { return tag() == t; }

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};
