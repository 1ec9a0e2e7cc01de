/*
 * Eases transforms towards their goals, with handles that let a tween's maker adjust or stop it.
 * Start records the present pose and the goal, and AfterUpdate advances each live tween, writes
 * its pose and runs its completion. Ending a tween just marks it dead; the entry is removed at the
 * end of a step, so nothing shifts while the list is walked. Tweens begun during a step wait in a
 * second list, which is why the look-ups go through both.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <exception>

// tweeny's headers use the fixed-width integer types without including <cstdint> (g++ 12).
#include <tweeny/tweeny.h>
#include <cstdint>

#include "platform/Log.h"

float EaseValue(Ease ease, float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return tweeny::easing::linear.run(p, 0.0f, 1.0f);
        case Ease::QuadInOut:
            return tweeny::easing::quadraticInOut.run(p, 0.0f, 1.0f);
        case Ease::QuadOut:
            return tweeny::easing::quadraticOut.run(p, 0.0f, 1.0f);
        case Ease::CubicInOut:
            return tweeny::easing::cubicInOut.run(p, 0.0f, 1.0f);
        case Ease::SineInOut:
            return tweeny::easing::sinusoidalInOut.run(p, 0.0f, 1.0f);
    }
    // Reached only for a value outside the enum, which then eases linearly.
    return p;
}

namespace {
// World and local rotation count as one channel, since both turn the same transform: starting
// either replaces a running tween of the other.
bool IsRotation(TweenRunner::Channel c) {
    return c != TweenRunner::Channel::LocalPosition;
}
}  // namespace

// ---------------------------------------------------------------- handle

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    // Handles look the tween up by id on each call, because entries move when the lists grow or
    // are compacted and a kept pointer would dangle.
    if (runner_)
        if (auto* t = runner_->FindRunning(id_)) t->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (runner_)
        if (auto* t = runner_->FindRunning(id_)) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetOwner(Behaviour& owner) {
    if (runner_)
        if (auto* t = runner_->FindRunning(id_)) t->owner = Ref<Behaviour>(owner);
    return *this;
}

void TweenHandle::Kill() {
    // The entry stays in its list until a step ends, but from here on FindRunning passes over it
    // and active() is false.
    if (runner_)
        if (auto* t = runner_->FindRunning(id_)) t->dead = true;
}

bool TweenHandle::active() const {
    return runner_ && runner_->FindRunning(id_) != nullptr;
}

// ---------------------------------------------------------------- runner

TweenRunner::Running* TweenRunner::FindRunning(TweenId id) {
    // A tween started by a completion callback is still in added_ when its maker sets its ease,
    // owner or callback.
    for (auto* list : {&running_, &added_})
        for (Running& t : *list)
            if (t.id == id && !t.dead) return &t;
    return nullptr;
}

const TweenRunner::Running* TweenRunner::FindRunning(TweenId id) const {
    return const_cast<TweenRunner*>(this)->FindRunning(id);
}

TweenHandle TweenRunner::Start(Transform& target, Channel channel, const glm::quat& rotationGoal,
                               const glm::vec3& positionGoal, float seconds) {
    // The tween it takes over from has already moved the transform this far: start from here.
    for (auto* list : {&running_, &added_})
        for (Running& t : *list)
            if (!t.dead && t.target.get() == &target && IsRotation(t.channel) == IsRotation(channel))
                t.dead = true;

    Running t;
    // Ids start at 1, so the 0 of an empty handle matches no tween.
    t.id = ++lastId_;
    t.target = Ref<Transform>(target);
    t.channel = channel;
    // A negative time becomes 0, which lands on the goal at the next step.
    t.duration = std::max(0.0f, seconds);
    switch (channel) {
        case Channel::WorldRotation:
            t.fromRotation = target.rotation();
            // slerp expects unit quaternions, and the goal is also written to the transform as it
            // stands on the last step.
            t.toRotation = glm::normalize(rotationGoal);
            break;
        case Channel::LocalRotation:
            t.fromRotation = target.localRotation;
            t.toRotation = glm::normalize(rotationGoal);
            break;
        case Channel::LocalPosition:
            t.fromPosition = target.localPosition;
            t.toPosition = positionGoal;
            break;
    }
    (stepping_ ? added_ : running_).push_back(std::move(t));
    return TweenHandle(this, lastId_);
}

void TweenRunner::Apply(Running& t, float eased) {
    // Not checked here: the target must be alive, as AfterUpdate makes sure just before the call.
    Transform& tr = *t.target.get();
    switch (t.channel) {
        case Channel::WorldRotation:
            // glm::slerp turns the short way round (it flips the goal when the two are more than a
            // half turn apart).
            tr.SetRotation(eased >= 1.0f ? t.toRotation : glm::slerp(t.fromRotation, t.toRotation, eased));
            break;
        case Channel::LocalRotation:
            tr.localRotation = eased >= 1.0f ? t.toRotation : glm::slerp(t.fromRotation, t.toRotation, eased);
            break;
        case Channel::LocalPosition:
            tr.localPosition = eased >= 1.0f ? t.toPosition : glm::mix(t.fromPosition, t.toPosition, eased);
            break;
    }
}

void TweenRunner::Finish(Running& t) {
    // Marked before the callback runs, so inside it the handle is already inactive and a new tween
    // on the same transform has nothing to replace.
    t.dead = true;
    if (!t.onComplete) return;
    // Moved into a local, so the closure is held outside the list entry while it runs.
    auto callback = std::move(t.onComplete);
    if (Behaviour* owner = t.owner.get()) {
        runtime_.SafeCall(*owner, "tween completion", callback);
        return;
    }
    // An exception that got out would end the step early, leaving stepping_ set and the remaining
    // tweens unmoved.
    try {
        callback();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("A tween's completion failed: ") + e.what());
    } catch (...) {
        Debug::LogError("A tween's completion failed: unknown exception");
    }
}

void TweenRunner::AfterUpdate(float deltaTime) {
    // Sends tweens begun in callbacks to added_, so running_ keeps its size and storage during the
    // loop.
    stepping_ = true;
    // By index: a completion callback may start tweens (they wait in added_ for the next frame).
    for (std::size_t i = 0; i < running_.size(); ++i) {
        Running& t = running_[i];
        if (t.dead) continue;
        // An owner matters only if one was set; a tween without one runs on until its goal or its
        // target's end.
        if (!t.target || (!t.owner.empty() && !t.owner)) {
            t.dead = true;  // its transform or its owner is gone: no callback
            continue;
        }
        t.elapsed += deltaTime;
        // A duration of 0 counts as done and avoids the division. A step may overshoot: 0.6
        // elapsed of 0.5 gives 1.2, which is applied as exactly 1.
        const float p = t.duration > 0.0f ? t.elapsed / t.duration : 1.0f;
        Apply(t, p >= 1.0f ? 1.0f : EaseValue(t.ease, p));
        if (p >= 1.0f) Finish(running_[i]);
    }
    stepping_ = false;
    // Removal keeps the order of the rest, and the waiting tweens go on the end, so tweens still
    // advance in the order they began.
    std::erase_if(running_, [](const Running& t) { return t.dead; });
    // A waiting tween that was killed or replaced during the same step is dropped here without
    // ever moving its transform.
    for (Running& t : added_)
        if (!t.dead) running_.push_back(std::move(t));
    added_.clear();
}

bool TweenRunner::IsTweening(const Transform& target) const {
    for (auto* list : {&running_, &added_})
        for (const Running& t : *list)
            if (!t.dead && t.target.get() == &target) return true;
    return false;
}

void TweenRunner::Kill(const Transform& target) {
    // Both lists again, so a callback can also stop a tween begun earlier in the same step.
    for (auto* list : {&running_, &added_})
        for (Running& t : *list)
            if (t.target.get() == &target) t.dead = true;
}

std::size_t TweenRunner::count() const {
    std::size_t n = 0;
    for (auto* list : {&running_, &added_})
        for (const Running& t : *list)
            if (!t.dead) ++n;
    return n;
}

// ---------------------------------------------------------------- Tween

namespace Tween {
namespace {
TweenRunner& Runner() {
    // Fetched on each call, so the tween goes to whichever runtime is current at that moment.
    return Runtime::Current().Get<TweenRunner>();
}
}  // namespace

TweenHandle Rotate(Transform& target, const glm::quat& rotation, float seconds) {
    return Runner().Start(target, TweenRunner::Channel::WorldRotation, rotation, {}, seconds);
}

TweenHandle LocalRotate(Transform& target, const glm::quat& localRotation, float seconds) {
    return Runner().Start(target, TweenRunner::Channel::LocalRotation, localRotation, {}, seconds);
}

TweenHandle LocalRotate(Transform& target, const glm::vec3& localEulerDegrees, float seconds) {
    // The angles become a quaternion, so full turns are lost: from an unrotated pose, 270 degrees
    // about one axis turns 90 the other way.
    return LocalRotate(target, Transform::Euler(localEulerDegrees), seconds);
}

TweenHandle LocalMove(Transform& target, const glm::vec3& localPosition, float seconds) {
    // The rotation is a filler that Start does not read for this channel.
    return Runner().Start(target, TweenRunner::Channel::LocalPosition, glm::quat(1, 0, 0, 0), localPosition,
                          seconds);
}

bool IsTweening(const Transform& target) {
    return Runner().IsTweening(target);
}

void Kill(const Transform& target) {
    Runner().Kill(target);
}
}  // namespace Tween
