#pragma once
// The paths' service: after Update and the routines (phase 7 of the frame, after navigation) it moves
// every shown, enabled, running SplineFollower along its path by its speed times the frame's game time
// step. Followers shown or started during the phase move from the next frame.
#include <vector>

#include "platform/Ref.h"
#include "platform/Runtime.h"

class SplineFollower;

class PathSystem : public RuntimeService {
public:
    explicit PathSystem(Runtime& runtime) : runtime_(runtime) {}
    void AfterUpdate(float deltaTime) override;

private:
    Runtime& runtime_;
    // This frame's followers, kept between frames so the walk allocates nothing once it has grown (an
    // end-of-path listener may add, hide or destroy followers while it runs).
    std::vector<Ref<SplineFollower>> moving_;
};
