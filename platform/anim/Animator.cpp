/*
 * Plays a controller's states on the transforms its bindings name. A step advances the current
 * state's phase, mixes the clips chosen there into offsets from rest, fades them in from the pose
 * held when the state was entered, writes the bound transforms and then delivers root motion. A
 * step told not to pose works out root motion alone and records what it needs to build the joints
 * later, which entering a state does before it copies the fade's starting pose. A swapped
 * controller is noticed by EnsureController, so that call has to come before parameters, states or
 * bindings are indexed.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/anim/AnimatorSystem.h"

namespace {

// Poses hold offsets from rest, so identity and zero leave a joint at its rest pose. The
// quaternion constructor takes w first.
void ResetPose(std::vector<glm::quat>& rotation, std::vector<glm::vec3>& position, std::size_t n) {
    rotation.assign(n, glm::quat(1, 0, 0, 0));
    position.assign(n, glm::vec3(0.0f));
}

}  // namespace

void Animator::OnEnable() {
    Join();
}

void Animator::OnDisable() {
    Leave();
}

// Messages already in warned_ are dropped, so a wrong name used every frame logs one line. The
// text is the key: two names give two warnings.
void Animator::Warn(const std::string& what) {
    if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
    warned_.push_back(what);
    Debug::LogWarning(fmt::format("Animator on \"{}\": {}", gameObject().name, what));
}

// Compares the controller with the one last bound and, on a change, drops what was indexed by or
// sampled from the old one: bindings, poses, fade, phase and parameter values. Emptying bound_
// also makes the next Step bind again if the new controller has bindings. Returns false when there
// is no controller.
bool Animator::EnsureController() {
    if (controller.get() == boundController_) return controller != nullptr;
    boundController_ = controller.get();
    boundAvatar_ = nullptr;
    bound_.clear();
    figure_ = nullptr;
    pose_ = Pose{};
    from_ = Pose{};
    posePending_ = false;
    fadeDuration_ = fadeElapsed_ = 0.0f;
    stateTime_ = phase_ = 0.0f;
    parameters_.clear();
    state_ = -1;
    if (!controller) return false;
    // Kept in the controller's order, so an index from ParameterIndex or a state's blendParameter
    // fits both lists.
    for (const AnimatorParameter& p : controller->parameters)
        parameters_.push_back(Parameter{p.defaultValue, 0.0f});
    state_ = controller->defaultState;
    return true;
}

// Looks for each binding among the avatar's joints first, then in the hierarchy. bound_ keeps one
// slot per binding even when nothing is found, because tracks and poses share that index; an empty
// slot is passed over when the pose is written.
void Animator::Bind() {
    const AnimatorController& c = *controller;
    std::vector<Bound> old = std::move(bound_);
    bound_.assign(c.bindings.size(), Bound{});
    boundAvatar_ = avatar.get();
    for (std::size_t i = 0; i < c.bindings.size(); ++i) {
        const std::string& path = c.bindings[i].path;
        Bound& b = bound_[i];
        if (avatar) {
            if (const Avatar::Joint* j = avatar->Find(path); j && j->transform) {
                b = Bound{j->transform, j->restRotation, j->restPosition, true};
                continue;
            }
        }
        Transform* t = path.empty() ? &transform() : transform().Find(path);
        if (!t && !path.empty()) t = FindDescendant(transform(), path);
        if (!t) {
            Warn(fmt::format("nothing named \"{}\" to animate", path));
            continue;
        }
        b = Bound{Ref<Transform>(t), t->localRotation, t->localPosition, true};
        // Bound before (an avatar swapped back and forth): its rest pose is the one taken then, not the
        // pose the animator has put it in since.
        for (const Bound& o : old)
            if (o.found && o.transform.get() == t) {
                b.restRotation = o.restRotation;
                b.restPosition = o.restPosition;
            }
    }
    FindFigure();
}

// Sets figure_ only when every transform found belongs to the joints of one RigidSkin. A single
// binding outside it, such as a prop, or a transform that is gone leaves figure_ null, as does
// having no binding found at all.
void Animator::FindFigure() {
    figure_ = nullptr;
    RigidSkin* skin = nullptr;
    for (const Bound& b : bound_) {
        if (!b.found) continue;
        const Transform* t = b.transform.get();
        if (!t) return;
        // The figure is the nearest one above the first joint; every other joint must be one of its too.
        for (Transform* up = t->parent(); up && !skin; up = up->parent())
            skin = up->gameObject().GetComponent<RigidSkin>();
        if (!skin) return;
        const bool joint = std::any_of(skin->joints.begin(), skin->joints.end(),
                                       [t](const Ref<Transform>& j) { return j.get() == t; });
        if (!joint) return;
    }
    if (skin) figure_ = Ref<RigidSkin>(*skin);
}

// Binds the controller if needed, so a parameter can be set before the first Step without being
// reset by it. Returns -1 after a warning, and callers must not index with that.
int Animator::ParameterFor(std::string_view name) {
    if (!EnsureController()) {
        Warn(fmt::format("parameter \"{}\" set with no controller", name));
        return -1;
    }
    const int i = controller->ParameterIndex(name);
    if (i < 0) Warn(fmt::format("no parameter \"{}\" in {}", name, controller->file));
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = ParameterFor(name);
    if (i < 0) return;
    // Clearing the velocity makes a later damped call start from rest.
    parameters_[i] = Parameter{value, 0.0f};
}

// Moves the parameter part of the way to value and keeps its velocity for the next call, so it has
// to be called every frame until the value arrives. A dampTime of 0 or less sets it at once; with
// no time passed nothing changes.
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    const int i = ParameterFor(name);
    if (i < 0) return;
    Parameter& p = parameters_[i];
    if (dampTime <= 0.0f) {
        p = Parameter{value, 0.0f};
        return;
    }
    if (deltaTime <= 0.0f) return;
    // A critically damped spring (Game Programming Gems 4, 1.10): smooth from rest, no overshoot.
    const float omega = 2.0f / dampTime;
    // From 0 toward 1 with dampTime 0.2 and deltaTime 0.02, omega is 10, x is 0.2 and decay about
    // 0.819. That gives a first value of about 0.017 and a velocity of about 1.64, so the next
    // call moves further.
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = p.value - value;
    const float temp = (p.velocity + omega * change) * deltaTime;
    p.velocity = (p.velocity - omega * temp) * decay;
    float out = value + (change + temp) * decay;
    // True when the result has reached or crossed the target from the side it started on. It is
    // then pinned there with no velocity, or the leftover speed would carry it past.
    if ((value - p.value > 0.0f) == (out > value)) {
        out = value;
        p.velocity = 0.0f;
    }
    p.value = out;
}

// Being const, it cannot bind a new controller, so until that happens it answers with the default
// the parameter will start from. An unknown name gives 0 without a warning.
float Animator::GetFloat(std::string_view name) const {
    if (!controller || controller.get() != boundController_) {
        if (controller)
            if (const int i = controller->ParameterIndex(name); i >= 0)
                return controller->parameters[i].defaultValue;
        return 0.0f;
    }
    const int i = controller->ParameterIndex(name);
    return i < 0 ? 0.0f : parameters_[i].value;
}

int Animator::StateToPlay(std::string_view state) {
    if (!EnsureController()) {
        Warn(fmt::format("state \"{}\" played with no controller", state));
        return -1;
    }
    const int i = controller->StateIndex(state);
    if (i < 0) Warn(fmt::format("no state \"{}\" in {}", state, controller->file));
    return i;
}

// Playing the state that is already running starts it again from phase 0.
void Animator::Play(std::string_view state) {
    if (const int i = StateToPlay(state); i >= 0) Enter(i, controller->states[i].fade);
}

void Animator::CrossFade(std::string_view state, float duration) {
    if (const int i = StateToPlay(state); i >= 0) Enter(i, std::max(0.0f, duration));
}

std::string Animator::currentState() const {
    if (!controller) return {};
    const int s = controller.get() == boundController_ ? state_ : controller->defaultState;
    return s >= 0 ? controller->states[s].name : std::string();
}

// A state counts as playing from the moment it is entered, while the previous pose is still fading
// out.
bool Animator::IsPlaying(std::string_view state) const {
    return currentState() == state;
}

void Animator::Enter(int state, float fade) {
    // The fade starts from what is on screen now, mid-fade included.
    CatchUpPose();
    // The pose is empty until the first step after a controller is bound. There is nothing to fade
    // from then, so the state starts with a cut.
    const bool posed = !pose_.rotation.empty();
    if (posed && fade > 0.0f) {
        from_ = pose_;
        fadeDuration_ = fade;
    } else {
        fadeDuration_ = 0.0f;
    }
    fadeElapsed_ = 0.0f;
    state_ = state;
    stateTime_ = phase_ = 0.0f;
}

namespace {

struct Weighted {
    int motion[2] = {0, -1};
    float weight[2] = {1.0f, 0.0f};
};

// Picks the one or two motions around the parameter; the weights sum to 1. With thresholds 0 and
// 1, a parameter of 0.25 gives 0.75 and 0.25. Needs at least one motion, sorted by threshold.
// Below the first or above the last, that motion plays alone.
Weighted WeightsOf(const AnimatorStateData& s, float parameter) {
    Weighted w;
    const auto& m = s.motions;
    if (m.size() == 1 || parameter <= m.front().threshold) return w;
    if (parameter >= m.back().threshold) {
        w.motion[0] = static_cast<int>(m.size() - 1);
        return w;
    }
    for (std::size_t i = 0; i + 1 < m.size(); ++i) {
        // The first threshold above the parameter is taken and the one before it is not above it,
        // so the divisor is positive even when two thresholds are equal.
        if (parameter < m[i + 1].threshold) {
            const float f = (parameter - m[i].threshold) / (m[i + 1].threshold - m[i].threshold);
            w.motion[0] = static_cast<int>(i);
            w.motion[1] = static_cast<int>(i + 1);
            w.weight[0] = 1.0f - f;
            w.weight[1] = f;
            break;
        }
    }
    return w;
}

}  // namespace

// Expects out to be sized to the bindings already. A track without keys for a channel pulls that
// channel toward rest: an offset of 0.4 from the first clip, mixed with such a track at weight
// 0.25, becomes 0.3.
void Animator::SampleClip(const AnimationClip& clip, float time, float weight, Pose& out) const {
    // Adds one clip at `weight` on top of what `out` holds (weight 1 replaces it).
    for (const ClipTrack& t : clip.tracks) {
        if (!t.rotation.empty()) {
            const glm::quat q = Transform::Euler(SampleKeys(t.rotation, time));
            out.rotation[t.binding] = weight >= 1.0f ? q : glm::slerp(out.rotation[t.binding], q, weight);
        } else if (weight < 1.0f) {
            out.rotation[t.binding] = glm::slerp(out.rotation[t.binding], glm::quat(1, 0, 0, 0), weight);
        } else {
            out.rotation[t.binding] = glm::quat(1, 0, 0, 0);
        }
        const glm::vec3 p = t.position.empty() ? glm::vec3(0.0f) : SampleKeys(t.position, time);
        out.position[t.binding] = glm::mix(out.position[t.binding], p, weight);
    }
}

float Animator::BlendValue(int state) const {
    const AnimatorStateData& s = controller->states[state];
    return s.blendParameter >= 0 ? parameters_[s.blendParameter].value : 0.0f;
}

// Depends only on the sample, the controller and from_, not on live parameters or phase, so a
// recorded sample can be worked out later. With joints false only the root velocity and turn are
// written, and the joints in out keep their older values.
void Animator::SamplePose(const Sample& sample, Pose& out, bool joints) const {
    const AnimatorStateData& s = controller->states[sample.state];
    if (joints) ResetPose(out.rotation, out.position, controller->bindings.size());
    const Weighted w = WeightsOf(s, sample.blend);
    const AnimationClip& a = controller->clips[s.motions[w.motion[0]].clip];
    if (joints) SampleClip(a, sample.phase * a.length, 1.0f, out);
    out.rootVelocity = a.rootVelocity;
    out.rootTurn = a.rootTurn;
    if (w.motion[1] >= 0) {
        const AnimationClip& b = controller->clips[s.motions[w.motion[1]].clip];
        if (joints) {
            // Joints the second clip leaves alone go toward rest at its weight, as its tracks go to theirs.
            for (std::size_t i = 0; i < b.touches.size(); ++i)
                if (!b.touches[i]) {
                    out.rotation[i] = glm::slerp(out.rotation[i], glm::quat(1, 0, 0, 0), w.weight[1]);
                    out.position[i] = glm::mix(out.position[i], glm::vec3(0.0f), w.weight[1]);
                }
            SampleClip(b, sample.phase * b.length, w.weight[1], out);
        }
        out.rootVelocity = glm::mix(a.rootVelocity, b.rootVelocity, w.weight[1]);
        out.rootTurn = a.rootTurn + (b.rootTurn - a.rootTurn) * w.weight[1];
    }
    // A negative fade means no fade is running and from_ must not be read.
    if (sample.fade < 0.0f) return;
    const float f = sample.fade;
    if (joints)
        for (std::size_t i = 0; i < out.rotation.size(); ++i) {
            out.rotation[i] = glm::slerp(from_.rotation[i], out.rotation[i], f);
            out.position[i] = glm::mix(from_.position[i], out.position[i], f);
        }
    out.rootVelocity = glm::mix(from_.rootVelocity, out.rootVelocity, f);
    out.rootTurn = from_.rootTurn + (out.rootTurn - from_.rootTurn) * f;
}

// Builds the joints that the last step skipped. It must run before from_ is replaced, because the
// recorded sample may itself be partway through a fade from it.
void Animator::CatchUpPose() {
    if (!posePending_) return;
    posePending_ = false;
    SamplePose(pending_, pose_, true);
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    // Events in [from, to): a looping clip's time wraps, so `to` may lie before `from`.
    if (clip.events.empty()) return;
    // The events due, by index, found before any is raised (a handler may play another state). The
    // controller is held meanwhile, so the clip and its names stay whatever a handler does with it.
    constexpr std::size_t kInline = 8;
    std::size_t inlineDue[kInline];
    std::vector<std::size_t> moreDue;  // only when a clip has more than kInline events in one step
    std::size_t count = 0;
    for (std::size_t i = 0; i < clip.events.size(); ++i) {
        const ClipEvent& e = clip.events[i];
        // A wrapped step covers two ranges: a 1.25 second clip going from phase 0.9 to 0.1 passes
        // events at 1.125 or later and those before 0.125.
        const bool passed = from <= to ? (e.time >= from && e.time < to) : (e.time >= from || e.time < to);
        if (!passed) continue;
        // The first eight indices stay on the stack, so an ordinary step allocates nothing here.
        if (count < kInline)
            inlineDue[count] = i;
        else
            moreDue.push_back(i);
        ++count;
    }
    if (count == 0) return;
    const std::shared_ptr<const AnimatorController> held = controller;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string& name = clip.events[k < kInline ? inlineDue[k] : moreDue[k - kInline]].name;
        Runtime::Current().SafeCall(*this, "animation event", [&] { onEvent.Invoke(name); });
    }
}

void Animator::AdvanceState(float step) {
    const AnimatorStateData& s = controller->states[state_];
    const Weighted w = WeightsOf(s, s.blendParameter >= 0 ? parameters_[s.blendParameter].value : 0.0f);
    // All clips of a blend keep one phase, so a walk and an idle stay in step as they mix.
    float rate = 0.0f;
    // Phase runs from 0 to 1 whatever the clip's length, so the rates are what gets mixed. Clips
    // of 2 and 1.25 seconds at half weight each give 0.25 + 0.4 = 0.65 of a cycle per second.
    for (int k = 0; k < 2; ++k)
        if (w.motion[k] >= 0) rate += w.weight[k] / controller->clips[s.motions[w.motion[k]].clip].length;
    // The heavier clip alone decides looping and raises events, so a blend does not raise both
    // clips' footsteps. An even split goes to the first.
    const int dominant = w.motion[1] >= 0 && w.weight[1] > w.weight[0] ? w.motion[1] : w.motion[0];
    const AnimationClip& clip = controller->clips[s.motions[dominant].clip];

    const float before = phase_;
    float after = phase_ + step * s.speed * rate;
    stateTime_ += step * s.speed;
    const int me = state_;
    if (clip.loop) {
        after -= std::floor(after);
        phase_ = after;
        if (step > 0.0f) FireEvents(clip, before * clip.length, after * clip.length);
        return;
    }
    const bool ends = after >= 1.0f && before < 1.0f;
    phase_ = after = std::min(after, 1.0f);
    // The range excludes its end, so the step that finishes the clip reaches past length to
    // include an event placed exactly there. Once the last frame is held, before is 1 and nothing
    // is raised again.
    if (step > 0.0f && before < 1.0f)
        FireEvents(clip, before * clip.length, ends ? clip.length + 1.0f : after * clip.length);
    // An event's listener may have played another state: that one stands.
    if (state_ == me && after >= 1.0f && s.next >= 0) Enter(s.next, s.exitFade);
}

void Animator::Step(float deltaTime, const AnimatorSystem& sight) {
    // Bound first, so the figure asked about is the one this step poses.
    if (EnsureController() && (avatar.get() != boundAvatar_ || bound_.size() != controller->bindings.size()))
        Bind();
    Step(deltaTime, sight.Drawn(figure()));
}

void Animator::Step(float deltaTime, bool pose) {
    if (!EnsureController()) return;
    if (avatar.get() != boundAvatar_ || bound_.size() != controller->bindings.size()) Bind();
    const float step = std::max(0.0f, deltaTime) * speed;
    lastStep_ = std::max(0.0f, deltaTime);

    AdvanceState(step);
    // Built after AdvanceState, so a state entered during this step, by an event or by next, is
    // the one sampled, at phase 0.
    Sample sample{state_, phase_, BlendValue(state_), -1.0f};
    if (fadeDuration_ > 0.0f && fadeElapsed_ < fadeDuration_ &&
        from_.rotation.size() == controller->bindings.size()) {
        // The fade advances in the step that enters the state too: with a fade of 0.15 and a step
        // of 0.03, its first weight is 0.2.
        fadeElapsed_ += step;
        sample.fade = std::min(1.0f, fadeElapsed_ / fadeDuration_);
    }
    if (!pose) {
        // The root motion alone now; the joints' pose if it is ever asked for.
        SamplePose(sample, pose_, false);
        // The blend value is stored with the sample, as the parameter may have changed by the time
        // the joints are needed.
        pending_ = sample;
        posePending_ = true;
        DeliverRootMotion(step);
        return;
    }
    SamplePose(sample, scratch_, true);
    std::swap(pose_, scratch_);
    posePending_ = false;

    const auto& bindings = controller->bindings;
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        Transform* t = bound_[i].transform.get();
        if (!t) continue;
        // Only channels the binding animates are written, so other code can drive the rest. The
        // offset is applied to the stored rest pose, not to the current one, or it would build up
        // from step to step.
        if (bindings[i].rotation) t->localRotation = bound_[i].restRotation * pose_.rotation[i];
        if (bindings[i].position) t->localPosition = bound_[i].restPosition + pose_.position[i];
    }
    DeliverRootMotion(step);
}

void Animator::DeliverRootMotion(float step) {
    Transform& self = transform();
    // The velocity is in the object's own axes, so it is turned by the rotation held before this
    // step's turn. At 1.2 along z, facing 90 degrees about y, a step of 0.02 moves it 0.024 along
    // x.
    deltaPosition_ = self.rotation() * (pose_.rootVelocity * step);
    deltaRotation_ = glm::angleAxis(glm::radians(pose_.rootTurn * step), glm::vec3(0, 1, 0));

    // The behaviours beside it that take root motion, found again only when the object's components
    // change (no type look-ups every frame). By index: a handler may add components.
    const auto& components = gameObject().components();
    if (moversFor_ != components.size()) {
        movers_.clear();
        for (const auto& c : components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && (b->hookMask() & kHookAnimatorMove))
                movers_.emplace_back(b);
        moversFor_ = components.size();
    }
    bool handled = false;
    for (std::size_t i = 0; i < movers_.size(); ++i) {
        // The reference reads null once the behaviour is destroyed, possibly by a handler earlier
        // in this loop.
        Behaviour* b = movers_[i].get();
        if (!b || !b->isActiveAndEnabled()) continue;
        handled = true;
        Runtime::Current().SafeCall(*b, "OnAnimatorMove", [b] { b->OnAnimatorMove(); });
    }
    // One active handler is enough to take over the motion. If they are all disabled or gone,
    // applyRootMotion decides as if there were none.
    if (handled) return;
    if (!applyRootMotion) return;
    if (deltaPosition_ != glm::vec3(0.0f)) self.SetPosition(self.position() + deltaPosition_);
    if (pose_.rootTurn != 0.0f) self.SetRotation(deltaRotation_ * self.rotation());
}
