#pragma once
// The few things a customer asks of its animation and turning, in one place.
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class Animator;
class Behaviour;

namespace customer_animation {
// The walking blend parameter "Move": 1 while walking, 0 otherwise, set at once.
void SetMove(Animator& animator, float value, float deltaTime);
// A reaction state ("Thank", "Angry", "Insult").
void Play(Animator& animator, const char* state);
// The root motion of this frame.
glm::vec3 DeltaPosition(const Animator& animator);
// Turns `owner`'s transform to `facing` over `seconds` of game time, then calls `done` (not if the
// owner is gone by then).
void TurnTo(Behaviour& owner, const glm::quat& facing, float seconds, std::function<void()> done);
}  // namespace customer_animation
