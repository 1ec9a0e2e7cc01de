#include "shop/PhysicalDoor.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "core/AudioController.h"
#include "platform/Time.h"

namespace {
// Eases in and out, so a leaf starts and stops gently.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

void PhysicalDoor::Open() {
    AudioController::PlayEffect(SoundEffect::DoorOpens);
    StartSwing(kLeftOpen, kRightOpen, true);
}

void PhysicalDoor::Close() {
    StartSwing(kLeftClosed, kRightClosed, false);
}

void PhysicalDoor::StartSwing(glm::vec3 left, glm::vec3 right, bool openAfter) {
    if (GameObject* o = open.get()) o->SetActive(false);
    // The swing and the wait of an earlier call give way, so `open` never shows over closing leaves.
    if (swing_) StopCoroutine(swing_);
    if (settle_) StopCoroutine(settle_);
    swing_ = StartCoroutine(Swing(left, right));
    settle_ = StartCoroutine(ShowOpenAfterSwing(openAfter));
}

Routine PhysicalDoor::Swing(glm::vec3 left, glm::vec3 right) {
    const glm::quat leftTo = Transform::Euler(left), rightTo = Transform::Euler(right);
    const glm::quat leftFrom = leftDoor ? leftDoor->localRotation : leftTo;
    const glm::quat rightFrom = rightDoor ? rightDoor->localRotation : rightTo;
    const float duration = std::max(speed, 0.0f);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await NextFrame{};
        elapsed += Time::deltaTime();
        const float t = duration > 0.0f ? Ease(elapsed / duration) : 1.0f;
        // Slerp takes the shorter way round to the target pose.
        if (Transform* l = leftDoor.get()) l->localRotation = glm::slerp(leftFrom, leftTo, t);
        if (Transform* r = rightDoor.get()) r->localRotation = glm::slerp(rightFrom, rightTo, t);
    }
    if (Transform* l = leftDoor.get()) l->localRotation = leftTo;
    if (Transform* r = rightDoor.get()) r->localRotation = rightTo;
}

Routine PhysicalDoor::ShowOpenAfterSwing(bool shown) {
    co_await WaitSeconds{speed};
    if (GameObject* o = open.get()) o->SetActive(shown);
}
