/*
 * Turns the holds on a car into a paused or running path follower and stopped or turning wheels;
 * Apply and Release change the record, then Follow brings both components into line with it.
 */
#include "forecourt/CarBrakes.h"

#include "forecourt/CarTyresRotate.h"
#include "platform/GameObject.h"

void CarBrakes::Awake() {
    follower_ = GetComponent<SplineFollower>();
    tyres_ = GetComponent<CarTyresRotate>();
}

void CarBrakes::Apply(Hold hold) {
    if (hold == Hold::Parked)
        parked_ = true;
    else
        ++queued_;
    Follow();
}

void CarBrakes::Release(Hold hold) {
    // Parked is a flag, but Queued needs one Release per Apply; a surplus one stops at zero.
    if (hold == Hold::Parked)
        parked_ = false;
    else if (queued_ > 0)
        --queued_;
    Follow();
}

void CarBrakes::Follow() {
    if (SplineFollower* f = follower_.get()) {
        if (held())
            f->Pause();
        else
            f->Resume();
    }
    if (CarTyresRotate* t = tyres_.get()) t->SetEnabled(!held());
}
