#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy. Conventions of the
// game's numbers: +Y up, +Z forward, +X right (left-handed), angles in degrees, Euler angles applied
// Z first, then X, then Y. World values are derived from the parent chain on every read (no cache),
// so a move is always seen at once by everything that reads it.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

class Transform : public Component {
public:
    // Local values, relative to the parent (world values for a root).
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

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

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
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
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};
