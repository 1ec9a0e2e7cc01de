#pragma once
// Tweens: a transform's rotation or local position eased to a goal over some seconds of game time,
// for the door leaves' swings and a customer's turn to face its counter.
//
//   Tween::LocalRotate(leftDoor, {-90, 0, 40}, speed);
//   Tween::Rotate(transform(), target->rotation(), 1.0f).SetOwner(*this).OnComplete([this] { Ready(); });
//
// Rules the callers rely on:
//   - Game time: a tween advances by the frame's scaled step, so a paused game holds it.
//   - A tween starts from the pose its transform has when it is made, and rotations take the shortest
//     way to the goal.
//   - One tween per transform and channel (rotation, position): a new rotation tween on a transform
//     takes over from wherever the running one has got to, and the running one is dropped without its
//     completion callback, because whoever started it has asked for something else since. Position
//     tweens do the same among themselves; a rotation and a position tween run side by side.
//   - It dies with its transform, and with its owner when one is given: it then stops where it is and
//     its callback never runs (the customer it would have readied is gone).
//   - Tweens run in the frame's phase 7, after the navigation agents have moved (Runtime.h), so a
//     turning customer's rotation is the tween's and not the agent's. The goal pose is set exactly on
//     the last step, and the completion callback runs right after it, in the same phase; a tween of
//     0 seconds lands on its goal at the next tween step. A tween begun during a callback takes its
//     first step in the next frame.
//   - The default easing is tweeny's quadratic in-out: leaves and turns start and settle gently.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"

enum class Ease { Linear, QuadInOut, QuadOut, CubicInOut, SineInOut };
inline constexpr Ease kDefaultEase = Ease::QuadInOut;

// Eased fraction of a tween's time, for progress p in [0, 1] (tweeny's curves).
float EaseValue(Ease ease, float p);

using TweenId = std::uint64_t;

class TweenRunner;

// A running tween, as its maker holds it. Copyable; every call on a tween that has ended does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& SetEase(Ease ease);
    // Kills the tween when `owner` is destroyed.
    TweenHandle& SetOwner(Behaviour& owner);
    // Stops it where it is, without its callback.
    void Kill();
    bool active() const;
    TweenId id() const { return id_; }

private:
    friend class TweenRunner;
    TweenHandle(TweenRunner* runner, TweenId id) : runner_(runner), id_(id) {}
    TweenRunner* runner_ = nullptr;
    TweenId id_ = 0;
};

// The runtime's tween service (Runtime.h): advances every tween in phase 7, in the order they began.
class TweenRunner : public RuntimeService {
public:
    enum class Channel { WorldRotation, LocalRotation, LocalPosition };

    explicit TweenRunner(Runtime& runtime) : runtime_(runtime) {}

    TweenHandle Start(Transform& target, Channel channel, const glm::quat& rotationGoal,
                      const glm::vec3& positionGoal, float seconds);
    void AfterUpdate(float deltaTime) override;

    bool IsTweening(const Transform& target) const;
    // Kills every tween on `target`, without callbacks.
    void Kill(const Transform& target);
    std::size_t count() const;

private:
    friend class TweenHandle;
    struct Running {
        TweenId id = 0;
        Ref<Transform> target;
        Ref<Behaviour> owner;
        Channel channel = Channel::LocalRotation;
        glm::quat fromRotation{1, 0, 0, 0};
        glm::quat toRotation{1, 0, 0, 0};
        glm::vec3 fromPosition{0.0f};
        glm::vec3 toPosition{0.0f};
        float duration = 0.0f;
        float elapsed = 0.0f;
        Ease ease = kDefaultEase;
        std::function<void()> onComplete;
        bool dead = false;
    };
    Running* FindRunning(TweenId id);
    const Running* FindRunning(TweenId id) const;
    void Apply(Running& t, float eased);
    void Finish(Running& t);

    Runtime& runtime_;
    std::vector<Running> running_;
    std::vector<Running> added_;  // begun while the runner was stepping
    bool stepping_ = false;
    TweenId lastId_ = 0;
};

namespace Tween {
// To a world rotation.
TweenHandle Rotate(Transform& target, const glm::quat& rotation, float seconds);
// To a local rotation, as a quaternion or as local Euler angles in degrees.
TweenHandle LocalRotate(Transform& target, const glm::quat& localRotation, float seconds);
TweenHandle LocalRotate(Transform& target, const glm::vec3& localEulerDegrees, float seconds);
// To a local position.
TweenHandle LocalMove(Transform& target, const glm::vec3& localPosition, float seconds);
bool IsTweening(const Transform& target);
void Kill(const Transform& target);
}  // namespace Tween
