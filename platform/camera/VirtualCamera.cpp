/*
 * Works out a shot's eye and aim from its targets afresh on each pose() call, so no per-frame
 * update is needed.
 */
#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace {
std::uint64_t NextStamp() {
    static std::uint64_t stamp = 0;
    // The first stamp is 1, so 0 marks a camera that has never been enabled.
    return ++stamp;
}
}  // namespace

VirtualCamera::~VirtualCamera() {
    Leave();
}

void VirtualCamera::OnEnable() {
    liveStamp_ = NextStamp();
    Join();
}

void VirtualCamera::OnDisable() {
    Leave();
}

CameraPose VirtualCamera::pose() const {
    CameraPose p;
    p.fieldOfView = fieldOfView;
    p.position = transform().position();
    p.rotation = transform().rotation();
    if (Transform* target = follow.get()) {
        const glm::vec3 fwd = target->forward();
        const float yaw = std::atan2(fwd.x, fwd.z);
        const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
        p.position = target->position() + heading * followOffset;
    }
    if (Transform* target = lookAt.get()) {
        const glm::vec3 d = target->position() + lookAtOffset - p.position;
        // With the target within 0.0001 units of the eye there is no direction to normalize, so
        // the object's own rotation stays.
        if (glm::dot(d, d) > 1e-8f) p.rotation = Transform::LookRotation(glm::normalize(d));
    }
    return p;
}
