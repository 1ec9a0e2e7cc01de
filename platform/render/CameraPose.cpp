/*
 * Derives left-handed view and projection matrices from a pose, with clip depth from -1 to 1, and
 * blends two poses field by field.
 */
#include "platform/render/CameraPose.h"

#include <glm/gtc/matrix_transform.hpp>

glm::mat4 CameraPose::ViewMatrix() const {
    return glm::lookAtLH(position, position + forward(), up());
}

glm::mat4 CameraPose::ProjectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

// t is not clamped: values outside 0 to 1 extrapolate past a or b.
CameraPose CameraPose::Lerp(const CameraPose& a, const CameraPose& b, float t) {
    CameraPose p;
    p.position = glm::mix(a.position, b.position, t);
    p.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
    p.fieldOfView = glm::mix(a.fieldOfView, b.fieldOfView, t);
    p.nearClip = glm::mix(a.nearClip, b.nearClip, t);
    p.farClip = glm::mix(a.farClip, b.farClip, t);
    return p;
}
