#pragma once
// Keeps a customer's head-up demand turned toward the player (found by its "player" tag at creation),
// upright, every frame while the customer walks, waits and leaves.
#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class CustomerDemandTextRotation : public Behaviour {
public:
    Ref<Transform> target;
    glm::vec3 dir{0.0f};
    Ref<GameObject> Image;
    float smoothRotationSpeed = 10.0f;
    Ref<Transform> player;

    void Awake() override;
    // LateUpdate rather than Update, so it faces where the player stands after this frame's moves.
    void LateUpdate() override;
};
