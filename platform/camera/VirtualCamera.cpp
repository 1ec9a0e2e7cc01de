/*
 * Works out a shot's eye and rotation on request, from where its targets stand then. The eye is
 * placed first, drawn in toward the aimed point if something solid intervenes, and turned last,
 * since the aim depends on its final place. Going live takes a fresh stamp, which ranks the shot
 * above those enabled earlier.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/physics/Physics.h"

namespace {
std::uint64_t NextStamp() {
    static std::uint64_t stamp = 0;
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
        // A target facing +x gives a yaw of 90 degrees, turning an offset of (0, 1.6, -3) into
        // (-3, 1.6, 0), still behind it.
        const float yaw = std::atan2(fwd.x, fwd.z);
        const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
        p.position = target->position() + heading * followOffset;
    }
    if (Transform* target = lookAt.get()) {
        const glm::vec3 aim = target->position() + lookAtOffset;
        if (keepClear > 0.0f) {
            const glm::vec3 boom = p.position - aim;
            const float length = glm::length(boom);
            if (length > minBoom) {
                const float free = Physics::FreeDistance(aim, p.position, keepClear);
                if (free < length) p.position = aim + boom / length * std::max(free, minBoom);
            }
        }
        const glm::vec3 d = aim - p.position;
        // With the eye on the aimed point there is no direction to normalize, so the rotation set
        // above stays.
        if (glm::dot(d, d) > 1e-8f) p.rotation = Transform::LookRotation(glm::normalize(d));
    }
    return p;
}
