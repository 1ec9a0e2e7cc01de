#pragma once
// The cameras' service: after every LateUpdate (phase 8 of the frame) it runs each shown, enabled
// camera brain, so the player's look of this frame is already applied when a brain picks its view.
#include "platform/Runtime.h"

class CameraBrain;

class CameraSystem : public RuntimeService {
public:
    explicit CameraSystem(Runtime& runtime) : runtime_(runtime) {}
    void AfterLateUpdate(float deltaTime) override;
    // The first shown, enabled brain, if any (the one the renderer draws from).
    CameraBrain* brain() const;

private:
    Runtime& runtime_;
};
