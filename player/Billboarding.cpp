/*
 * Each late update picks an eye point, drops directions that give no usable turn, and hands the
 * rest to LookAt.
 */
#include "player/Billboarding.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/camera/CameraBrain.h"
#include "platform/render/Camera.h"

void Billboarding::Start() {
    if (Camera* main = Camera::main()) cam = main->transform();
}

void Billboarding::LateUpdate() {
    if (!gameObject().activeInHierarchy()) return;
    glm::vec3 eye;
    if (CameraBrain* brain = CameraBrain::current())
        eye = brain->output().position;
    else if (Transform* c = cam.get())
        eye = c->position();
    else
        return;
    const glm::vec3 to = eye - transform().position();
    const float length = glm::length(to);
    // Written as a negation so a NaN length also returns, and the division below never sees zero.
    if (!(length > 1e-5f)) return;
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    if (std::abs(glm::dot(to / length, up)) > 0.9999f) return;
    transform().LookAt(eye, up);
}
