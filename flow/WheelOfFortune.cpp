#include "flow/WheelOfFortune.h"

#include <cstdint>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"

void WheelOfFortune::Awake() {
    spinning = false;
    // Worked out when the wheel first shows rather than at its first frame, so a tap in that frame
    // already stops on the drawn segment. No segments: no angle, rather than a division by zero.
    anglePerItem = segments >= 1 ? static_cast<float>(360 / segments) : 0.0f;
}

void WheelOfFortune::OnEnable() {
    transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
}

void WheelOfFortune::OnDisable() {
    // Hiding the wheel ends its spin routine: that spin is over and reports nothing, and the wheel spins
    // again when it is shown. (A behaviour merely disabled keeps its routine, and its spin, running.)
    if (spinning && !gameObject().activeInHierarchy()) {
        spinning = false;
        onSpinStarted = nullptr;
        onSpinEnded = nullptr;
    }
}

void WheelOfFortune::OnSpinStarted(std::function<void()> action) {
    if (!spinning) onSpinStarted = std::move(action);
}

void WheelOfFortune::OnSpinEnded(std::function<void(int)> action) {
    if (!spinning) onSpinEnded = std::move(action);
}

void WheelOfFortune::Spin() {
    if (spinning) return;
    randomTime = spinDuration;
    // A wheel without segments always stops on the first; nothing is drawn from an empty range.
    itemNumber = segments >= 1 ? Random::Range(0, segments) : 0;
    // Whole turns in integers (wide enough for any spin time), the segment's angle on top.
    const auto turns = static_cast<std::int64_t>(360) * randomTime;
    const float targetAngle = anglePerItem * static_cast<float>(itemNumber) + static_cast<float>(turns);
    StartCoroutine(CRSpin(static_cast<float>(randomTime), targetAngle));
}

Routine WheelOfFortune::CRSpin(float time, float targetAngle) {
    spinning = true;
    if (onSpinStarted) onSpinStarted();
    float timer = 0.0f;
    const float startAngle = transform().eulerAngles().z;
    const float remaining = targetAngle - startAngle;
    while (timer < time) {
        transform().SetEulerAngles({0.0f, 0.0f, remaining * spinCurve.Evaluate(timer / time) + startAngle});
        timer += Time::deltaTime();
        co_await NextFrame{};
    }
    transform().SetEulerAngles({0.0f, 0.0f, remaining + startAngle});
    spinning = false;
    // Both are cleared before the result goes out, so a callback may register the next spin's and spin.
    std::function<void(int)> ended = std::exchange(onSpinEnded, nullptr);
    onSpinStarted = nullptr;
    if (ended) ended(itemNumber + 1);
}
