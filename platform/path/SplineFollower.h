#pragma once
// Moves its object along a SplinePath at `speed` units per second of game time (pause screens slow it
// with the time scale), turned to face the way it travels. The paths' service (PathSystem) moves every
// running follower once a frame, after Update and the routines, so a car paused by a trigger or a
// behaviour this frame does not creep on.
//
// A follower runs, is paused, or stands (not started yet, or arrived at the end of an open path). An
// open path ends: the follower stops on the last point and raises `reachedEnd`, once per run. A closed
// path goes round for ever. With `startOnItsOwn` the follower sets off from the beginning of its path
// in its first frame, unless game code has started, paused or given it a path before then. Any resume
// undoes any pause, whoever paused it.
#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/path/SplinePath.h"

class SplineFollower : public Behaviour, public Registered<SplineFollower> {
public:
    ~SplineFollower() override;

    Ref<SplinePath> path;
    float speed = 5.0f;
    bool startOnItsOwn = true;
    // Turns the object so that its forward axis (+z) follows the path's direction (around world up).
    bool faceTangent = true;
    // Raised when an open path's last point is reached.
    Event<> reachedEnd;

    // Sets off from the beginning of the path (again, if it was running).
    void StartFollowing();
    // Stops where it is until resumed. Nothing when standing, except before the first frame of one that
    // starts on its own: it then waits at the beginning until resumed.
    void Pause();
    // Goes on from where it was paused. Nothing when not paused.
    void Resume();
    // Stops, takes the new path and sets off along it: from its beginning, or, keeping the distance,
    // that far along the new one (a car moved to a parallel lane).
    enum class From { Beginning, SameDistance };
    void SetPath(SplinePath& newPath, From from = From::Beginning);

    bool isRunning() const { return state_ == State::Running; }
    bool isPaused() const { return state_ == State::Paused; }
    // Distance travelled along the path.
    float distance() const { return distance_; }
    // Puts the object at `d` along the path, running or not.
    void SetDistance(float d);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // One step of the paths' phase (PathSystem).
    void Advance(float deltaTime);

private:
    enum class State { Standing, Running, Paused };
    void Place();

    State state_ = State::Standing;
    // Set by any call that decides the run before the first frame (startOnItsOwn then stays out of it).
    bool told_ = false;
    float distance_ = 0.0f;
};
