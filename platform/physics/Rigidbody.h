#pragma once
// A body moved by the physics step. Its shape is the union of the non-trigger box colliders on its
// object and children (colliders whose nearest Rigidbody is this one). A kinematic body follows its
// transform and pushes dynamic bodies; a dynamic one falls, collides and writes its pose back to the
// transform after each physics step. Flags and mass are plain fields, read at every step.
//
// A dynamic body that has moved slower than 10 cm/s (and turned slower than 7 degrees/s) for two
// seconds falls asleep: the step leaves it alone and its transform is not written until something
// wakes it. It wakes when game code moves or rotates it, on AddForce or SetVelocity, on a switch
// between kinematic and dynamic, a new mass, collider change or useGravity value, a change of the
// world's gravity, when a spring joint starts pulling it, when a moving kinematic body or an awake body
// touches it, and when what it rests on or touches is moved, disabled or removed. A kinematic body that
// stands still for as long stops waking what it touches until it moves again.
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Behaviour.h"
#include "platform/Registry.h"

class btRigidBody;
class PhysicsWorld;
class btCompoundShape;
class btCollisionShape;
struct btDefaultMotionState;

enum class ForceMode { Force, Impulse, VelocityChange };

class Rigidbody : public Behaviour, public Registered<Rigidbody> {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;

    // Applied at the next physics step (a switch from kinematic to dynamic in the same frame comes first,
    // so a thrown object keeps its throw).
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    // A sleeping body's velocities read as zero. Kinematic bodies never report sleeping.
    bool isSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class SpringJoint;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btDefaultMotionState> motion_;
    std::vector<std::unique_ptr<btCollisionShape>> parts_;
    PhysicsWorld* world_ = nullptr;
    glm::vec3 pendingImpulse_{0.0f};
    glm::vec3 pendingForce_{0.0f};
    glm::vec3 pendingVelocityChange_{0.0f};
    bool builtKinematic_ = false;
    float builtMass_ = -1.0f;
    bool builtUseGravity_ = true;
    bool shapeDirty_ = true;
    bool inWorld_ = false;
    glm::vec3 writtenPosition_{0.0f};
    glm::quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
