/*
 * Turns a camera's transform and lens into a pose and converts between screen, viewport and world
 * points with it. The instance methods take a fresh pose and the current screen's aspect, then
 * hand over to two static functions that work in opposite directions through the same perspective.
 * Enabling and disabling maintain the registry that main() searches in order.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/render/Screen.h"

Camera::~Camera() {
    Leave();
}
void Camera::OnEnable() {
    Join();
}
void Camera::OnDisable() {
    Leave();
}

Camera* Camera::main() {
    for (Camera* c : Runtime::Current().registry<Camera>().all())
        if (c->isMain || c->CompareTag("MainCamera")) return c;
    return nullptr;
}

CameraPose Camera::pose() const {
    CameraPose p;
    p.position = transform().position();
    p.rotation = transform().rotation();
    p.fieldOfView = fieldOfView;
    p.nearClip = nearClipPlane;
    p.farClip = farClipPlane;
    return p;
}

Ray Camera::ViewportRay(const CameraPose& pose, float aspect, glm::vec2 viewport) {
    // Half the view's height one unit ahead, about 0.577 at 60 degrees; aspect scales only x
    // because the field of view is vertical.
    const float tanHalf = std::tan(glm::radians(pose.fieldOfView) * 0.5f);
    const float x = (viewport.x * 2.0f - 1.0f) * tanHalf * aspect;
    const float y = (viewport.y * 2.0f - 1.0f) * tanHalf;
    Ray ray;
    ray.direction = glm::normalize(pose.forward() + pose.right() * x + pose.up() * y);
    // Starts on the near plane, not at the eye: with nearClip 0.1, a ray 60 degrees off forward
    // starts 0.1 / 0.5 = 0.2 along itself.
    ray.origin = pose.position + ray.direction * (pose.nearClip / glm::dot(ray.direction, pose.forward()));
    return ray;
}

glm::vec3 Camera::WorldToViewport(const CameraPose& pose, float aspect, const glm::vec3& world) {
    const glm::vec3 d = world - pose.position;
    const float z = glm::dot(d, pose.forward());
    const float tanHalf = std::tan(glm::radians(pose.fieldOfView) * 0.5f);
    // Level with the eye the divisions below would blow up, so the centre is returned; behind it z
    // is negative and x and y come out mirrored.
    if (std::abs(z) < 1e-6f) return {0.5f, 0.5f, z};
    const float x = glm::dot(d, pose.right()) / (z * tanHalf * aspect);
    const float y = glm::dot(d, pose.up()) / (z * tanHalf);
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, z};
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewportPoint) const {
    return ViewportRay(pose(), Screen::aspect(), {viewportPoint.x, viewportPoint.y});
}

Ray Camera::ScreenPointToRay(const glm::vec2& screenPoint) const {
    const glm::vec2 viewport{screenPoint.x / static_cast<float>(Screen::width()),
                             screenPoint.y / static_cast<float>(Screen::height())};
    return ViewportRay(pose(), Screen::aspect(), viewport);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewport(pose(), Screen::aspect(), world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}
