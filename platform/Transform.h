#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy. Conventions of the
// game's numbers: +Y up, +Z forward, +X right (left-handed), angles in degrees, Euler angles applied
// Z first, then X, then Y. World values are kept from the last read and worked out again only after
// this transform or one above it changed (a write marks the whole subtree below it stale), so a move
// is still seen at once by everything that reads it, and a scene that stands still costs nothing to
// read. Every change of the world pose counts up `changeCount()`, so the services that mirror
// transforms (the physics world) can follow only what moved.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

class Transform;

// Told by a transform that its world pose may have changed (it or a parent was written) or that it
// or a parent moved to another parent. A listener reads the transform when told, which makes the
// transform up to date again; it is only told once per change it has not read yet.
class TransformListener {
public:
    virtual void TransformMoved() = 0;
    virtual void HierarchyChanged() = 0;

protected:
    ~TransformListener() = default;
};

// A local value of a transform: reads as the value, and a write that changes it tells the transform.
template <class T>
class LocalValue {
public:
    LocalValue(Transform& owner, const T& value) : value_(value), owner_(&owner) {}
    LocalValue(const LocalValue&) = delete;
    LocalValue& operator=(const LocalValue& other) { return *this = other.value_; }
    LocalValue& operator=(const T& value);
    operator const T&() const { return value_; }
    const T& value() const { return value_; }
    friend bool operator==(const LocalValue& a, const T& b) { return a.value_ == b; }

private:
    T value_;
    Transform* owner_;
};

class Transform : public Component {
public:
    Transform();

    // Local values, relative to the parent (world values for a root).
    LocalValue<glm::vec3> localPosition{*this, glm::vec3(0.0f)};
    LocalValue<glm::quat> localRotation{*this, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    LocalValue<glm::vec3> localScale{*this, glm::vec3(1.0f)};

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;  // degrees, each in [0, 360)
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void SetForward(const glm::vec3& direction);

    // Turns the forward axis toward a world point, keeping `worldUp` as up as far as possible.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});
    void LookAt(const Transform& target, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});
    enum class Space { Self, World };
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Translate(const glm::vec3& offset, Space space = Space::Self);

    const glm::mat4& localToWorldMatrix() const;
    const glm::mat4& worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as moving an object under a new parent should not make it jump.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // null when out of range
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // A direct child by name, or a path "A/B" of names below this one; null when there is none.
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;  // true for itself too

    const std::vector<Transform*>& children() const { return children_; }

    // Counts up whenever the world pose may have changed (its own or a parent's write, a new parent).
    std::uint64_t changeCount() const {
        Update();
        return changes_;
    }
    void AddListener(TransformListener* listener);
    void RemoveListener(TransformListener* listener);
    // Tells the listeners here and below that what sits above them changed (also when a component
    // that matters to them, such as a rigid body, came or went on this object).
    void TellHierarchyChanged();

    // Quaternion from Euler angles in degrees, applied Z, then X, then Y.
    static glm::quat Euler(const glm::vec3& degrees);
    // Euler angles in degrees in [0, 360) of a rotation (the inverse of Euler).
    static glm::vec3 ToEuler(const glm::quat& q);
    // Rotation whose forward axis is `forward` and whose up is as close to `up` as possible.
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

private:
    friend class GameObject;
    friend class Runtime;
    friend class Scene;
    template <class T>
    friend class LocalValue;
    void DetachFromParent();
    // Marks this subtree's world values stale (and tells its listeners); stops at a stale transform,
    // as everything below a stale transform is stale already.
    void Invalidate();
    // Brings the world values up to date from the parent chain.
    void Update() const {
        if (stale_) Recompute();
    }
    void Recompute() const;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::vector<TransformListener*> listeners_;
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverse_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossyScale_{1.0f};
    mutable bool stale_ = true;
    mutable bool inverseStale_ = true;
    std::uint64_t changes_ = 0;
};

template <class T>
LocalValue<T>& LocalValue<T>::operator=(const T& value) {
    if (value != value_) {
        value_ = value;
        owner_->Invalidate();
    }
    return *this;
}
