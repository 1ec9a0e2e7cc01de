#include "shop/CustomerAnimation.h"

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"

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

void TurnTo(Behaviour& owner, const glm::quat& facing, float, std::function<void()> done) {
    owner.transform().SetRotation(facing);
    if (done) done();
}

}  // namespace customer_animation
