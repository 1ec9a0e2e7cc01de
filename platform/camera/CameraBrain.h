#pragma once
// Decides what the screen shows: the most recently shown live virtual camera, or, with none live, the
// first-person camera (the main camera unless `firstPersonCamera` names another). Every change of shot
// blends from the view as it was at that moment to the new shot over `blendTime` seconds with an
// ease-in-out curve (smoothstep); the new shot is followed live during the blend. A blend whose next
// step would take the eye through something solid (a customer walking off between the two shots, a
// wall) becomes a cut to the new shot: the screen never shows the inside of a body.
//
// One brain per scene, on an object of its own (the first-person camera object is hidden during the
// counter show, and the brain must keep blending then). The cameras' service (CameraSystem) runs it
// in the camera phase, after every LateUpdate (so the player's look of this frame is already
// applied), while it is shown and enabled. Blends run in game time, so pause screens hold
// them. The renderer draws from output().
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraPose.h"

class CameraBrain : public Behaviour, public Registered<CameraBrain> {
public:
    ~CameraBrain() override;

    Ref<Camera> firstPersonCamera;
    float blendTime = 2.0f;

    // The view to draw this frame.
    const CameraPose& output() const { return output_; }
    // The shot being shown or blended to; null while it is the first-person camera.
    VirtualCamera* activeCamera() const { return active_.get(); }
    bool blending() const { return blending_; }

    // The first enabled brain, if any.
    static CameraBrain* current();

    void OnEnable() override;
    void OnDisable() override;
    // One step of the camera phase (CameraSystem).
    void Think(float deltaTime);

private:
    VirtualCamera* LiveCamera() const;
    bool TargetPose(CameraPose& pose) const;

    Ref<VirtualCamera> active_;
    bool hasShot_ = false;
    bool blending_ = false;
    float elapsed_ = 0.0f;
    CameraPose from_;
    CameraPose output_;
};
