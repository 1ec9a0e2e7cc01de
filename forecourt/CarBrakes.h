#pragma once
// What keeps a customer car standing. Several things may hold a car at once (it stands at the bay,
// and the car ahead is in its way); it drives on only when none holds it any more, so a car waiting
// at the pump is not sent off unserved because the car in front of it pulled away. While held the
// path follower is paused and the wheels stand still.
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/path/SplineFollower.h"

class CarTyresRotate;

class CarBrakes : public Behaviour {
public:
    enum class Hold { Parked, Queued };

    void Apply(Hold hold);
    void Release(Hold hold);
    bool held() const { return parked_ || queued_ > 0; }
    bool parked() const { return parked_; }
    int queued() const { return queued_; }

    void Awake() override;

private:
    void Follow();
    Ref<SplineFollower> follower_;
    Ref<CarTyresRotate> tyres_;
    bool parked_ = false;
    int queued_ = 0;  // "back" colliders of cars ahead being touched
};
