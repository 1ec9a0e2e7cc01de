#pragma once
// Keeps a sign facing the view: after every update (LateUpdate) it turns its object so that its
// forward axis points at the eye, turning about the world's up axis and tilting as needed. The eye is
// the camera brain's output when there is a brain (a virtual camera's shot during the counter show),
// else `cam`, the main camera's transform taken at Start. With the eye straight above or below the
// sign, or on it, there is no way to turn and the sign keeps its pose.
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class Billboarding : public Behaviour {
public:
    Ref<Transform> cam;

    void Start() override;
    void LateUpdate() override;
};
