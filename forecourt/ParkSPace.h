#pragma once
// The bay beside the pump: a trigger volume tagged "park". It records the customer car that entered
// it last (`car`), which the pump serves and whose filler the demand needle reads, and plays its
// chime while a car stands in it. `car` is cleared when that car leaves, so nothing goes on serving a
// car that has driven off.
#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/path/SplineFollower.h"

class CarCustomer;
class AudioSource;

class ParkSPace : public Behaviour {
public:
    // The follower NextCar resumes: the car standing in the bay (the scene keeps it pointing there).
    Ref<SplineFollower> carSpline;
    Ref<CarCustomer> car;

    // Raised when a customer car drives out of the bay (the scene hides its demand bubble).
    Event<CarCustomer&> carLeft;

    // Waves the car in the bay on, unserved. Nothing when no car stands there.
    void NextCar();

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Ref<AudioSource> ad;
};
