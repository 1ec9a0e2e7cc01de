#pragma once
// A camera shot that the camera brain can cut or blend to. It is live while its object is shown and
// it is enabled; among live shots the one shown most recently wins (CameraBrain.h).
//
// Framing: with a `follow` target the eye sits at the target's position plus `followOffset`, the
// offset turned with the target's heading (its yaw; pitch and roll are ignored, so the shot stays
// level); without one the eye is the object's own position. With a `lookAt` target the eye aims at it;
// without one it keeps the object's own rotation.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Transform.h"
#include "platform/render/CameraPose.h"

class VirtualCamera : public Behaviour, public Registered<VirtualCamera> {
public:
    ~VirtualCamera() override;

    Ref<Transform> follow;
    Ref<Transform> lookAt;
    // Added to the look-at target's position (world units): aim at a counter's top, not its feet.
    glm::vec3 lookAtOffset{0.0f};
    glm::vec3 followOffset{0.0f, 1.6f, -3.0f};
    float fieldOfView = 60.0f;
    // Above 0, a camera boom: with a look-at target the eye comes in along the line from the aimed
    // point toward where it would stand, to stop this far short of the first solid thing in between
    // (a customer walking past, a wall, a passing car), never nearer the aimed point than `minBoom`.
    float keepClear = 0.0f;
    float minBoom = 0.4f;

    // Where the shot looks from and to, now.
    CameraPose pose() const;
    bool live() const { return isActiveAndEnabled(); }
    // Grows every time a camera goes live; the live camera with the largest stamp wins.
    std::uint64_t liveStamp() const { return liveStamp_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t liveStamp_ = 0;
};
