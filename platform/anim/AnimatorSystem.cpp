/*
 * Loads controllers through a cache and runs the two animation passes of a frame. Animate steps
 * the animators first, then AfterUpdate solves the hands on the poses they left. Both passes wrap
 * each component in its own SafeCall. Drawn turns `sight` and a figure's last drawn frame into the
 * yes or no that decides whether arms are solved.
 */
#include "platform/anim/AnimatorSystem.h"

#include <vector>

#include "platform/Storage.h"
#include "platform/anim/Animator.h"
#include "platform/anim/FullBodyIKSolver.h"
#include "platform/render/RigidSkin.h"

std::shared_ptr<const AnimatorController> AnimatorSystem::Load(const std::filesystem::path& file) {
    // Normalizing lets "a/../b.json" and "b.json" share one entry. A failed read or parse throws
    // before the emplace, so a later call tries the file again.
    const std::string key = file.lexically_normal().string();
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
    const auto text = Storage::ReadFile(file);
    if (!text) throw AnimationDataError(key + ": the animation file is missing or cannot be read");
    auto controller = AnimatorController::Parse(*text, key);
    loaded_.emplace(key, controller);
    return controller;
}

void AnimatorSystem::Animate(float deltaTime) {
    // A copy: a root-motion handler may hide or destroy an animated object.
    step_.clear();
    for (Animator* a : runtime_.registry<Animator>().all())
        step_.emplace_back(a);
    for (const Ref<Animator>& a : step_)
        if (Animator* animator = a.get(); animator && animator->registered())
            runtime_.SafeCall(*animator, "animation", [&] { animator->Step(deltaTime, *this); });
}

void AnimatorSystem::AfterUpdate(float /*deltaTime*/) {
    for (FullBodyIKSolver* ik : runtime_.registry<FullBodyIKSolver>().all())
        runtime_.SafeCall(*ik, "hand IK", [this, ik] {
            if (Drawn(ik->figure())) ik->Solve();
        });
}

bool AnimatorSystem::Drawn(const RigidSkin* figure) const {
    if (!figure) return true;
    switch (sight) {
        case Sight::Every:
            return true;
        case Sight::Marked:
            // Drawing follows animation, so the newest mark to expect is the previous frame's: in
            // frame 100 a mark from 99 counts, one from 98 does not.
            return figure->drawnFrame() >= runtime_.frameCount - 1;
        case Sight::None:
            return false;
    }
    return true;
}
