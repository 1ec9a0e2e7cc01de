#pragma once
// Something agents walk around that is not baked into the mesh: a customer standing at a counter. It
// stands in the crowd as an agent that never moves by itself (held at its transform's position every
// step, so it may be carried: the player), and walking agents avoid it like a person. Only while enabled and
// shown.
#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Registry.h"

class NavMesh;

class NavMeshObstacle : public Behaviour, public Registered<NavMeshObstacle> {
public:
    NavMeshObstacle();
    ~NavMeshObstacle() override;

    float radius = 0.5f;
    float height = 2.0f;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;
    int crowdIndex_ = -1;
    NavMesh* mesh_ = nullptr;
    glm::vec3 triedAt_{1e30f};  // where it was last placed, or last found off the mesh
};
