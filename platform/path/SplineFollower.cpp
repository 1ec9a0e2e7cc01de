/*
 * Moves followers along their paths once a frame: the service lists those that are running, then
 * steps each one. A step adds speed times the time step to the distance, settles that at an open
 * end or within a lap, and places the object there. Starting, changing path and setting a distance
 * use the same placing, so the object stands at its new spot when the call returns.
 */
#include "platform/path/SplineFollower.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/path/PathSystem.h"

void PathSystem::AfterUpdate(float deltaTime) {
    moving_.clear();
    for (SplineFollower* f : runtime_.registry<SplineFollower>().all())
        if (f->isRunning()) moving_.emplace_back(f);
    // A listener run by an earlier step may have destroyed or unregistered a later follower, so
    // each is looked up again here.
    for (const Ref<SplineFollower>& ref : moving_)
        if (SplineFollower* f = ref.get(); f && f->registered()) f->Advance(deltaTime);
    moving_.clear();
}

SplineFollower::~SplineFollower() {
    Leave();
}

void SplineFollower::OnEnable() {
    Join();
}

void SplineFollower::OnDisable() {
    Leave();
}

void SplineFollower::Start() {
    // Without a path at this moment the follower stays standing, and as told_ is set below, only
    // StartFollowing or SetPath sets it off later.
    if (startOnItsOwn && !told_ && path) StartFollowing();
    told_ = true;
}

void SplineFollower::StartFollowing() {
    told_ = true;
    distance_ = 0.0f;
    state_ = State::Running;
    Place();
}

void SplineFollower::Pause() {
    // A car made this frame can be stopped by a trigger before its first frame: it waits at the start.
    const bool aboutToStart = state_ == State::Standing && !told_ && startOnItsOwn;
    if (state_ == State::Running || aboutToStart) state_ = State::Paused;
    told_ = true;
}

void SplineFollower::Resume() {
    if (state_ == State::Paused) state_ = State::Running;
}

void SplineFollower::SetPath(SplinePath& newPath, From from) {
    // Saved first because StartFollowing puts the distance back to zero.
    const float keep = distance_;
    path = &newPath;
    StartFollowing();
    if (from == From::SameDistance) SetDistance(keep);
}

void SplineFollower::SetDistance(float d) {
    distance_ = d;
    Place();
}

void SplineFollower::Advance(float deltaTime) {
    if (state_ != State::Running) return;
    SplinePath* p = path.get();
    if (!p) return;
    distance_ += speed * deltaTime;
    const float total = p->length();
    bool ended = false;
    if (p->closed && total > 0.0f) {
        // Kept within one lap, so the distance never grows large enough to lose precision.
        distance_ = std::fmod(distance_, total);
        // fmod keeps the sign: on a lap of 50, a reversing follower at -2 goes to 48.
        if (distance_ < 0.0f) distance_ += total;
    } else if (speed >= 0.0f && distance_ >= total) {
        distance_ = total;
        ended = true;
    } else if (speed < 0.0f && distance_ <= 0.0f) {
        distance_ = 0.0f;
        ended = true;
    }
    Place();
    if (ended) {
        // Set before the event, so a listener that starts the follower again is not overruled.
        state_ = State::Standing;
        reachedEnd.Invoke();
    }
}

void SplineFollower::Place() {
    SplinePath* p = path.get();
    if (!p) return;
    glm::vec3 point, tangent;
    p->PoseAt(distance_, point, tangent);
    transform().SetPosition(point);
    if (faceTangent && tangent != glm::vec3(0.0f))
        transform().SetRotation(Transform::LookRotation(speed < 0.0f ? -tangent : tangent));
}
