#pragma once
// The animator: plays the states of a controller (AnimationClip.h) on a body or on plain transforms,
// by name, with float parameters and root motion.
//
//   animator.controller = runtime.Get<AnimatorSystem>().Load(assets / "animations/customer.json");
//   animator.avatar = maleAvatar;                 // the model whose joints it moves
//   animator.SetFloat("Move", 1, 0, Time::deltaTime());
//   animator.Play("Thank");                       // and at its end, back to walking or standing
//
// Once per frame, in the animation step of phase 7 (Runtime.h), before the navigation agents move, it
// advances its state, writes the pose into every transform its clips animate (so nothing else's
// change to those transforms outlives the frame), and delivers the frame's root motion: to
// OnAnimatorMove of every enabled behaviour on its object that has one, which then decides what to
// do with it (a walking customer hands it to its agent as velocity, so the agent moves it in the
// same frame); or, when none has, by moving its own transform if `applyRootMotion` is set.
// It runs on game time: a paused game freezes every animator.
//
// Joints are found through `avatar`; without one (or for a name the avatar lacks) a track's path is
// looked up below the animator's object: as a path ("Hinge/Flap"), else as the first transform of
// that name. Swapping the avatar rebinds the next frame. A state or parameter name the controller
// does not know is logged once per animator and otherwise ignored, as a missing clip should not
// stop a customer from trading.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Transform.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Avatar.h"
#include "platform/render/RigidSkin.h"

class AnimatorSystem;

class Animator : public Behaviour, public Registered<Animator> {
public:
    std::shared_ptr<const AnimatorController> controller;
    std::shared_ptr<const Avatar> avatar;
    bool applyRootMotion = true;
    float speed = 1.0f;
    // Raised with the event's name when the playing clip passes one of its events.
    Event<const std::string&> onEvent;

    // ---- parameters
    void SetFloat(std::string_view name, float value);
    // Eases the parameter toward `value`, reaching it in about `dampTime` seconds without overshoot;
    // call it every frame with that frame's step. A damping time of 0 sets the value at once.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;

    // ---- states
    // Starts the state from its beginning, entering it with the state's own fade (a cut if it has
    // none); playing the state that is already playing starts it again.
    void Play(std::string_view state);
    // The same over `duration` seconds of cross-fade from the present pose.
    void CrossFade(std::string_view state, float duration);
    // The state playing (the one being faded into during a cross-fade); empty with no controller.
    std::string currentState() const;
    bool IsPlaying(std::string_view state) const;
    bool IsInTransition() const { return fadeDuration_ > 0.0f && fadeElapsed_ < fadeDuration_; }
    // Seconds into the current state (scaled by the state's speed).
    float stateTime() const { return stateTime_; }

    // ---- root motion of the last step (world space)
    glm::vec3 deltaPosition() const { return deltaPosition_; }
    glm::quat deltaRotation() const { return deltaRotation_; }
    glm::vec3 velocity() const { return lastStep_ > 0.0f ? deltaPosition_ / lastStep_ : glm::vec3(0.0f); }

    // One animation step, the joints posed (tests call it).
    void Evaluate(float deltaTime) { Step(deltaTime, true); }
    // One animation step. Without `pose` the state, its events and the root
    // motion go on exactly as with it, but the transforms are left as they are: for a figure nobody
    // draws (AnimatorSystem.h). The pose is worked out when it is needed again.
    void Step(float deltaTime, bool pose);
    // The same, posed if `sight` has its figure drawn (AnimatorSystem calls it).
    void Step(float deltaTime, const AnimatorSystem& sight);
    // The figure (RigidSkin.h) every transform this animator moves is a joint of, found when it binds;
    // null when it moves anything else (then it always poses).
    const RigidSkin* figure() const { return figure_.get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    // The state of that name, or -1 with a warning (no controller, or no such state in it).
    int StateToPlay(std::string_view state);
    struct Bound {
        Ref<Transform> transform;
        glm::quat restRotation{1, 0, 0, 0};
        glm::vec3 restPosition{0.0f};
        bool found = false;
    };
    struct Pose {
        std::vector<glm::quat> rotation;  // offsets from rest, one per binding
        std::vector<glm::vec3> position;
        glm::vec3 rootVelocity{0.0f};
        float rootTurn = 0.0f;
    };
    struct Parameter {
        float value = 0.0f;
        float velocity = 0.0f;
    };

    // What a pose is worked out from: the state and its phase, the blend parameter's value, and the
    // weight of the cross-fade from `from_` (negative: none).
    struct Sample {
        int state = -1;
        float phase = 0.0f;
        float blend = 0.0f;
        float fade = -1.0f;
    };

    void Bind();
    void FindFigure();
    bool EnsureController();
    void Enter(int state, float fade);
    float BlendValue(int state) const;
    // The pose of `sample`, the joints' offsets only with `joints`.
    void SamplePose(const Sample& sample, Pose& out, bool joints) const;
    // The last step's pose into `pose_`, if that step left it unposed.
    void CatchUpPose();
    void SampleClip(const AnimationClip& clip, float time, float weight, Pose& out) const;
    void AdvanceState(float step);
    void FireEvents(const AnimationClip& clip, float from, float to);
    void Warn(const std::string& what);
    int ParameterFor(std::string_view name);
    void DeliverRootMotion(float step);

    const AnimatorController* boundController_ = nullptr;
    const Avatar* boundAvatar_ = nullptr;
    std::vector<Bound> bound_;
    std::vector<Parameter> parameters_;
    int state_ = -1;
    float stateTime_ = 0.0f;  // seconds into the state; for a blend, the phase times each clip's length
    float phase_ = 0.0f;      // normalized time of a blend state
    Pose pose_;               // the last step's pose (its joints only when `!posePending_`)
    Pose from_;               // the pose a cross-fade starts from
    Pose scratch_;
    bool posed_ = false;        // a step has run since the controller was bound
    bool posePending_ = false;  // the last step left the joints unposed: `pending_` gives the pose
    Sample pending_;
    Ref<RigidSkin> figure_;
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    glm::vec3 deltaPosition_{0.0f};
    glm::quat deltaRotation_{1, 0, 0, 0};
    float lastStep_ = 0.0f;
    std::vector<Ref<Behaviour>> movers_;                    // behaviours on the object that take root motion
    std::size_t moversFor_ = static_cast<std::size_t>(-1);  // the component count when they were found
    std::vector<std::string> warned_;
};
