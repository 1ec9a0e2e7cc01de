#include "shop/CustomerDemandTextRotation.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

void CustomerDemandTextRotation::Awake() {
    if (GameObject* p = GameObject::FindWithTag("player")) target = p->transform();
}

void CustomerDemandTextRotation::LateUpdate() {
    const Transform* t = target.get();
    if (!t) return;
    glm::vec3 d = t->position() - transform().position();
    d.y = 0.0f;  // world up stays up: the sign turns about the vertical only
    if (glm::dot(d, d) < 1e-8f) return;
    transform().SetRotation(glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0)));
}
