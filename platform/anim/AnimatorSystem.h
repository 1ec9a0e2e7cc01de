#pragma once
// The animation service of the runtime (Runtime.h). In phase 7 of the frame:
//   - Animate, before the navigation agents move: every shown, enabled Animator takes its step,
//     poses its transforms and delivers its root motion (OnAnimatorMove), so a walking customer's
//     agent walks this frame at this frame's animation speed;
//   - AfterUpdate, after the crowd and the tweens: every FullBodyIKSolver pulls the hands to their
//     targets, on the pose the animator wrote and where the body stands now.
// It also keeps the animation files it has read, so each is read and checked once per run.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/Runtime.h"
#include "platform/anim/AnimationClip.h"

class Animator;

class AnimatorSystem : public RuntimeService {
public:
    explicit AnimatorSystem(Runtime& runtime) : runtime_(runtime) {}

    // The controller in `file`, read the first time it is asked for. Throws AnimationDataError naming
    // the file (and the field) when it is missing or wrong.
    std::shared_ptr<const AnimatorController> Load(const std::filesystem::path& file);

    void Animate(float deltaTime) override;
    void AfterUpdate(float deltaTime) override;

private:
    Runtime& runtime_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded_;
    std::vector<Ref<Animator>> step_;  // this frame's animators, kept for its storage
};
