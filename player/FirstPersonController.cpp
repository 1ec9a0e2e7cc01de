/*
 * Walking runs in Update and turning in LateUpdate, so a step follows the heading left by the
 * previous frame's turn. Yaw goes to the body and steers the next walk; pitch goes to the camera
 * pivot and leaves the walking direction alone.
 */
#include "player/FirstPersonController.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/CharacterController.h"
#include "player/PlayerInputs.h"

void FirstPersonController::Start() {
    _controller = GetComponent<CharacterController>();
    input = GetComponent<PlayerInputs>();
}

void FirstPersonController::Update() {
    Move();
}

void FirstPersonController::LateUpdate() {
    CameraRotation();
}

void FirstPersonController::Move() {
    if (!_controller || !input) return;
    const float dt = Time::deltaTime();
    const glm::vec2 move = input->move;
    const bool still = glm::dot(move, move) < 1e-10f;
    _speed = still ? 0.0f : moveSpeed;

    glm::vec3 direction(0.0f);
    if (!still) {
        const Transform& t = transform();
        direction = t.right() * move.x + t.forward() * move.y;
        if (glm::dot(direction, direction) > 0.0f) direction = glm::normalize(direction);
    }

    // Clearing the fall speed before gravity is added keeps it from building up while standing,
    // yet leaves a small downward push: at dt 0.02 the speed is -0.2 and the step -0.004.
    if (_controller->isGrounded()) _verticalVelocity = 0.0f;
    _verticalVelocity += kGravity * dt;

    _controller->Move(direction * (_speed * dt) + glm::vec3(0.0f, _verticalVelocity * dt, 0.0f));
}

void FirstPersonController::CameraRotation() {
    if (!input) return;
    const glm::vec2 look = input->look;
    // The squared length is compared, so look input shorter than 0.1 is ignored.
    if (glm::dot(look, look) < _threshold) return;
    const float dt = Time::deltaTime();
    _cameraTargetPitch -= look.y * rotationSpeed * dt;
    _rotationVelocity = look.x * rotationSpeed * dt;
    _cameraTargetPitch = ClampAngle(_cameraTargetPitch, bottonClamp, topClamp);
    if (cameraTarget)
        cameraTarget->transform().SetLocalEulerAngles(glm::vec3(_cameraTargetPitch, 0.0f, 0.0f));
    transform().Rotate(glm::vec3(0.0f, _rotationVelocity, 0.0f));
}

float FirstPersonController::ClampAngle(float lfAngle, float lfMin, float lfMax) {
    // One turn is added before clamping, so -370 becomes -10 and not -90.
    if (lfAngle < -360.0f) lfAngle += 360.0f;
    if (lfAngle > 360.0f) lfAngle -= 360.0f;
    return std::clamp(lfAngle, lfMin, lfMax);
}
