#pragma once
// A point of view: where the eye is, where it looks and its lens. Cameras and virtual cameras have one;
// the camera brain blends between them and the renderer draws from the result. World conventions are
// the game's (+Y up, +Z forward, +X right, left-handed); the matrices below bring them to GL's clip
// space, so nothing else needs to know which way GL faces.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 600.0f;

    glm::vec3 forward() const { return rotation * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation * glm::vec3(1, 0, 0); }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;

    // Blend of two poses: positions and lenses linearly, rotations along the shortest arc.
    static CameraPose Lerp(const CameraPose& a, const CameraPose& b, float t);
};
