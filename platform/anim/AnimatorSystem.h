#pragma once
// The animation service of the runtime (Runtime.h). In phase 7 of the frame:
//   - Animate, before the navigation agents move: every shown, enabled Animator takes its step,
//     poses its transforms and delivers its root motion (OnAnimatorMove), so a walking customer's
//     agent walks this frame at this frame's animation speed;
//   - AfterUpdate, after the crowd and the tweens: every FullBodyIKSolver pulls the hands to their
//     targets, on the pose the animator wrote and where the body stands now.
// It also keeps the animation files it has read, so each is read and checked once per run.
//
// A figure (RigidSkin.h: a customer's body) that nobody draws is not posed: its animator keeps its
// state, fires its events and delivers its root motion exactly as ever, but leaves the joints as they
// are and works their pose out only when it is needed (drawn again, or a cross-fade starting from it),
// and hand IK leaves its arms alone. Nothing of the game hangs on a figure's joints but its drawn
// pieces, so the game plays the same whether its figures are drawn or not. Which are drawn is `sight`.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/Runtime.h"
#include "platform/anim/AnimationClip.h"

class Animator;
class RigidSkin;

class AnimatorSystem : public RuntimeService {
public:
    explicit AnimatorSystem(Runtime& runtime) : runtime_(runtime) {}

    // The controller in `file`, read the first time it is asked for. Throws AnimationDataError naming
    // the file (and the field) when it is missing or wrong.
    std::shared_ptr<const AnimatorController> Load(const std::filesystem::path& file);

    void Animate(float deltaTime) override;
    void AfterUpdate(float deltaTime) override;

    enum class Sight {
        Every,   // every figure counts as drawn (a window whose renderer does not mark what it draws)
        Marked,  // those the renderer marked drawn in the frame before (RigidSkin::MarkDrawn)
        None,    // nothing is drawn: a run without a window
    };
    Sight sight = Sight::Every;
    // Whether the figure is drawn, as `sight` has it; what is no figure (null) always is.
    bool Drawn(const RigidSkin* figure) const;

private:
    Runtime& runtime_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded_;
    std::vector<Ref<Animator>> step_;  // this frame's animators, kept for its storage
};
