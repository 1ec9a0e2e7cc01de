/*
 * Reads four axes each frame into `move` and `look`, zeroing whichever is switched off.
 */
#include "player/PlayerInputs.h"

#include "platform/Input.h"

void PlayerInputs::Start() {
    // Start overwrites both switches, so values set before it are lost.
    AllowRotation = false;
    AllowMovement = true;
}

void PlayerInputs::Update() {
    horizontalInout = Input::GetAxis(InputAxis::Horizontal);
    verticalInput = Input::GetAxis(InputAxis::Vertical);
    mouseX = Input::GetAxis(InputAxis::MouseX);
    MouseY = Input::GetAxis(InputAxis::MouseY);
    move = AllowMovement ? glm::vec2(horizontalInout, verticalInput) : glm::vec2(0.0f);
    if (AllowRotation) {
        look = glm::vec2(mouseX, MouseY);
    } else {
        mouseX = 0.0f;
        MouseY = 0.0f;
        look = glm::vec2(0.0f);
    }
}
