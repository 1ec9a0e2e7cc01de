#pragma once
// The base of every collider: a shape in the physics world that follows its object's transform. The
// physics world (PhysicsWorld.h) owns the Bullet side; a collider only says what its shape is.
//
// Colliders follow their transforms without being told: showing the object or enabling the collider
// puts it into the world, hiding or disabling takes it out (and ends its trigger contacts at once),
// and every physics step, ray cast and character move first picks up moved, rescaled or reparented
// colliders and changed flags (`isTrigger`, a BoxCollider's `center`/`size`). Only what changed is
// looked at again: a collider hears from its transform when it moved (TransformListener).
//
// A collider belongs to the nearest Rigidbody on its object or a parent (attachedRigidbody); ray casts
// then report that body's object, and trigger contacts also reach that object's behaviours. The
// answer is kept while the collider is in the world, until a parent changes or a body above it comes
// or goes.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class Rigidbody;
class PhysicsWorld;
class btCollisionObject;
class btCollisionShape;

class Collider;

// A behaviour that takes a collider's trigger calls, with the hooks (kHookTrigger*) it has.
struct TriggerReceiver {
    Ref<Behaviour> behaviour;
    unsigned hooks = 0;
};

// A field of a collider that the physics world must hear of when it changes (the trigger flag, a
// box's centre and size): reads as the value; a write that changes it has the collider looked at again.
template <class T>
class ColliderField {
public:
    ColliderField(Collider& owner, const T& value) : value_(value), owner_(&owner) {}
    ColliderField(const ColliderField&) = delete;
    ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
    ColliderField& operator=(const T& value);
    operator const T&() const { return value_; }
    const T& value() const { return value_; }

private:
    T value_;
    Collider* owner_;
};

class Collider : public Behaviour, private TransformListener {
public:
    ~Collider() override;

    // A trigger detects overlaps (OnTriggerEnter/Stay/Exit) instead of blocking.
    ColliderField<bool> isTrigger{*this, false};
    // Excludes this collider from Physics::Raycast (triggers are hit otherwise).
    bool ignoreRaycast = false;
    // A solid that shoves a character controller out of itself, to the side, when it moves into the
    // capsule or appears round it (a car driving on, a bin put back); any other overlap is left as
    // it is (a door leaf swinging through the player, a customer brushing past).
    bool pushesCharacters = false;

    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // The shape's centre in world space (the box's centre, the capsule's middle).
    glm::vec3 WorldCenter() const;

protected:
    // What shape family a collider is, so the world can tell them apart without a cast.
    enum class Kind : std::uint8_t { Box, Mesh, Character };
    explicit Collider(Kind kind);

    // The shape in the object's local space, scaled by the object's lossy scale, and its centre in local
    // space. Called when `ShapeKey` changes.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& lossyScale) const = 0;
    virtual glm::vec3 LocalCenter() const { return glm::vec3(0.0f); }
    // Anything that changes the shape (its size fields and the object's scale).
    virtual glm::vec4 ShapeKey() const = 0;
    // True when a world point lies inside this collider's solid (a ray starting there does not hit it).
    virtual bool ContainsPoint(const glm::vec3& /*world*/) const { return false; }

private:
    friend class PhysicsWorld;
    template <class T>
    friend class ColliderField;
    void FieldChanged();
    void TransformMoved() override;
    void HierarchyChanged() override;
    Rigidbody* FindBody() const;

    const Kind kind_;
    // Waiting in the world's list of colliders to look at again.
    bool queued_ = false;
    // In the world's list of colliders moved since its last trigger pass.
    bool moved_ = false;
    // Its place in the world's list of triggers, as of the last trigger pass.
    std::uint32_t triggerRank_ = 0;
    bool listening_ = false;
    // The body found last, while `bodyKnown_`.
    mutable Rigidbody* body_ = nullptr;
    mutable bool bodyKnown_ = false;
    // Where it sits in the world's list.
    std::size_t index_ = 0;
    std::unique_ptr<btCollisionObject> object_;
    std::unique_ptr<btCollisionShape> shape_;
    glm::vec4 builtKey_{-1.0f};
    glm::vec3 builtScale_{0.0f};
    glm::vec3 builtCenter_{0.0f};
    bool inWorld_ = false;
    bool builtTrigger_ = false;
    int builtGroup_ = 0;
    // Moves with a body or is a character: its trigger contacts count.
    bool builtMoves_ = false;
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    PhysicsWorld* world_ = nullptr;
    // The body whose shape it was last part of.
    Ref<Rigidbody> builtBody_;
    // Changes with every new shape or pose of its Bullet object (unique in the world): a trigger test
    // of two colliders whose placements are as they were gives the same answer again.
    std::uint64_t placement_ = 0;
    // Its trigger calls' receivers (PhysicsWorld::ReceiversOf) and the components versions of its
    // object and its body's object they were found for.
    std::shared_ptr<const std::vector<TriggerReceiver>> receivers_;
    std::uint64_t receiversVersion_ = 0;
    std::uint64_t receiversBodyVersion_ = 0;
    const GameObject* receiversBody_ = nullptr;
};

template <class T>
ColliderField<T>& ColliderField<T>::operator=(const T& value) {
    if (value != value_) {
        value_ = value;
        owner_->FieldChanged();
    }
    return *this;
}
