/*
 * Forwards coroutines, delayed calls and enabled changes to the current Runtime, passing this
 * behaviour as their owner.
 */
#include "platform/Behaviour.h"

#include "platform/GameObject.h"
#include "platform/Runtime.h"

void Behaviour::SetEnabled(bool value) {
    if (value == enabled_) return;
    // Written before the Runtime is told, so that EnabledChanged already sees the new value.
    enabled_ = value;
    if (Runtime::HasCurrent()) Runtime::Current().EnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    // Tells whether the enable hook has been called, which can differ from enabled_.
    return enabledHookCalled_;
}

RoutineId Behaviour::StartCoroutine(Routine routine) {
    // Needs a current Runtime: unlike SetEnabled, this and the calls below do not check for one.
    return Runtime::Current().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineId id) {
    Runtime::Current().StopRoutine(*this, id);
}

void Behaviour::StopAllCoroutines() {
    Runtime::Current().StopRoutines(*this);
}

void Behaviour::Schedule(std::function<void()> call, MethodKey key, float delay, float period,
                         std::string label) {
    Runtime::Current().ScheduleInvoke(*this, std::move(call), key, delay, period, std::move(label));
}

void Behaviour::CancelInvoke() {
    // The null key names no particular method; CancelKey passes one.
    Runtime::Current().CancelInvokes(*this, nullptr);
}

void Behaviour::CancelKey(const MethodKey& key) {
    Runtime::Current().CancelInvokes(*this, &key);
}

bool Behaviour::IsInvoking() const {
    return Runtime::Current().IsInvoking(*this, nullptr);
}

bool Behaviour::IsInvokingKey(const MethodKey& key) const {
    return Runtime::Current().IsInvoking(*this, &key);
}
