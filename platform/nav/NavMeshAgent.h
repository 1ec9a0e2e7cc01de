#pragma once
// A walker on the baked navigation mesh (a Detour crowd agent): it plans a path to its destination,
// steers along it, avoids other agents and obstacles, and moves its transform. Agents move in the
// navigation phase of the frame, after Update and the routines (NavMesh::AfterUpdate).
//
// Fields are read at every navigation step, so game code sets them directly. `velocity` may be set
// from outside (the customers' walking animation does, every frame): the agent then walks at that
// speed along its own steering, so the animation sets the pace and the agent only steers and avoids.
// An agent with no navigation mesh under it stays where it is and reports no path.
#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Registry.h"

class NavMesh;

class NavMeshAgent : public Behaviour, public Registered<NavMeshAgent> {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second, turning toward the walking direction
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool updatePosition = true;
    bool updateRotation = true;
    // Stops walking where it is and keeps the destination; walking resumes when cleared.
    bool isStopped = false;

    // Plans a path to the nearest point of the mesh to `target` and walks it. True when the path is
    // complete; false when there is no mesh, no mesh near the target, or the path only gets near it
    // (the agent then walks as far as it can).
    bool SetDestination(const glm::vec3& target);
    // The last planned path reaches the destination.
    bool pathComplete() const { return pathComplete_; }
    glm::vec3 destination() const { return destination_; }
    void ResetPath();
    bool hasPath() const { return hasPath_; }
    // Length of the path left to walk (straight-line when the target is in direct view); 0 with no path.
    float remainingDistance() const { return remaining_; }
    // The next corner of the path the agent is heading for (the destination on the last leg).
    glm::vec3 steeringTarget() const { return steeringTarget_; }
    glm::vec3 velocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& v);
    // Moves the agent to a point on the mesh without walking.
    bool Warp(const glm::vec3& position);
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;
    int crowdIndex_ = -1;
    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
    bool destinationSent_ = false;
    bool hasPath_ = false;
    bool pathComplete_ = false;
    bool wasStopped_ = false;
    float remaining_ = 0.0f;
    glm::vec3 steeringTarget_{0.0f};
    glm::vec3 velocity_{0.0f};
    bool velocityOverride_ = false;
    glm::vec3 overrideVelocity_{0.0f};
    glm::vec3 writtenPosition_{0.0f};
    NavMesh* mesh_ = nullptr;
};
