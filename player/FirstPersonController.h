#pragma once
// Walks the player's body and turns the view. On the player object with a CharacterController and
// PlayerInputs (taken at start-up; without them it does nothing). Every frame (Update) it walks the
// body at `moveSpeed` in the direction of the move stick (any deflection walks at full speed: no
// acceleration, no running) under a fixed gravity of -10; after all updates (LateUpdate) it yaws the
// body and pitches `cameraTarget`, the camera pivot, within [bottonClamp, topClamp]. Both scale with
// the frame's time step, so the pause screens' tiny time scales nearly stop them. The hub keeps a
// reference to it.
#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class CharacterController;
class PlayerInputs;

class FirstPersonController : public Behaviour {
public:
    float moveSpeed = 4.0f;
    float rotationSpeed = 1.0f;
    Ref<GameObject> cameraTarget;
    float topClamp = 90.0f;
    float bottonClamp = -90.0f;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Read-outs for the display of the development view and tests.
    float pitch() const { return _cameraTargetPitch; }
    float verticalVelocity() const { return _verticalVelocity; }

private:
    void Move();
    void CameraRotation();
    static float ClampAngle(float lfAngle, float lfMin, float lfMax);

    float _speed = 0.0f;
    float _rotationVelocity = 0.0f;
    float _verticalVelocity = 0.0f;
    float _cameraTargetPitch = 0.0f;
    static constexpr float _threshold = 0.01f;
    static constexpr float kGravity = -10.0f;
    Ref<CharacterController> _controller;
    Ref<PlayerInputs> input;
};
