#pragma once
// A camera: the lens on its object's transform. The main camera is the first shown, enabled camera
// that is marked `isMain` or whose object is tagged "MainCamera"; it is the player's eye, the one
// the interaction probe and the pointer rays start from. What the screen shows is decided by the
// camera brain (platform/camera/CameraBrain.h), which shows the main camera unless a virtual camera
// is live.
#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Registry.h"
#include "platform/physics/Physics.h"
#include "platform/render/CameraPose.h"

class Camera : public Behaviour, public Registered<Camera> {
public:
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 600.0f;
    bool isMain = false;

    static Camera* main();

    CameraPose pose() const;
    // A ray from the eye through a viewport point ((0, 0) bottom-left, (1, 1) top-right; z ignored).
    Ray ViewportPointToRay(const glm::vec3& viewportPoint) const;
    // A ray through a screen pixel ((0, 0) bottom-left, Screen size top-right).
    Ray ScreenPointToRay(const glm::vec2& screenPoint) const;
    // Screen pixel of a world point (x, y; bottom-left origin) and its distance in front of the eye (z;
    // negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    // The same for any pose, on a screen of the given aspect.
    static Ray ViewportRay(const CameraPose& pose, float aspect, glm::vec2 viewport);
    static glm::vec3 WorldToViewport(const CameraPose& pose, float aspect, const glm::vec3& world);

    void OnEnable() override;
    void OnDisable() override;
};
