#pragma once
// The player's controls as one move vector and one look vector per frame, read from the named axes
// ("Horizontal", "Vertical", "Mouse X", "Mouse Y": on-screen joystick and look area, keyboard, mouse,
// gamepad, or the scenario runner). Lives on the player object beside FirstPersonController, which
// reads `move` and `look`. Two switches gate it: the tutorial turns look rotation on, picking up
// the nozzle turns movement on. Updated every frame (Update).
#include <glm/glm.hpp>

#include "platform/Behaviour.h"

class PlayerInputs : public Behaviour {
public:
    glm::vec2 move{0.0f};
    glm::vec2 look{0.0f};
    // Not offered to scene designers: the tutorial owns it. Off at start-up.
    bool AllowRotation = false;
    bool AllowMovement = true;

    // Bound by scene-configured events.
    void SetMovement(bool state) { AllowMovement = state; }

    void Start() override;
    void Update() override;

private:
    float horizontalInout = 0.0f;
    float verticalInput = 0.0f;
    float mouseX = 0.0f;
    float MouseY = 0.0f;
};
