#pragma once
// Eases an object's world orientation toward `targetAngle`: each frame it shows the angle worked out
// the frame before, then moves each Euler component the fraction dt of the remaining way, the shorter
// way round.
#include <glm/glm.hpp>

#include "platform/Behaviour.h"

class NozzlePath : public Behaviour {
public:
    glm::vec3 targetAngle{0.0f};

    void Start() override;
    void Update() override;

private:
    glm::vec3 currentAngle{0.0f};
};
