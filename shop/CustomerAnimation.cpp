/*
 * Passes a customer's walking blend, reaction states, root motion and timed turns straight through
 * to its animator and the tween library, keeping no state of its own.
 */
#include "shop/CustomerAnimation.h"

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"
#include "platform/tween/Tween.h"

namespace customer_animation {

void SetMove(Animator& animator, float value, float deltaTime) {
    animator.SetFloat("Move", value, 0.0f, deltaTime);
}

void Play(Animator& animator, const char* state) {
    animator.Play(state);
}

glm::vec3 DeltaPosition(const Animator& animator) {
    return animator.deltaPosition();
}

void TurnTo(Behaviour& owner, const glm::quat& facing, float seconds, std::function<void()> done) {
    // The tween belongs to the owner, which keeps `done` from running for a customer destroyed
    // mid-turn.
    Tween::Rotate(owner.transform(), facing, seconds).SetOwner(owner).OnComplete(std::move(done));
}

}  // namespace customer_animation
