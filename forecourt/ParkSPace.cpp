/*
 * Keeps track of which customer car is in the bay as colliders enter and leave, and sends that car
 * on when asked.
 */
#include "forecourt/ParkSPace.h"

#include "core/GameManager.h"
#include "forecourt/CarBrakes.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/CarTyresRotate.h"
#include "forecourt/FuelTypes.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {
// Looks on the rigidbody first, since the collider may sit on a child object without the car
// component.
CarCustomer* CarOf(Collider& c) {
    if (Rigidbody* rb = c.attachedRigidbody())
        if (auto* car = rb->GetComponent<CarCustomer>()) return car;
    return c.GetComponent<CarCustomer>();
}
}  // namespace

void ParkSPace::Start() {
    ad = GetComponent<AudioSource>();
}

void ParkSPace::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Car")) return;
    if (AudioSource* a = ad.get()) a->Play();
    if (CarCustomer* c = CarOf(other)) {
        car = c;
        carSpline = c->GetComponent<SplineFollower>();
    }
}

void ParkSPace::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Car")) return;
    if (AudioSource* a = ad.get()) a->Stop();
    CarCustomer* c = CarOf(other);
    if (!c) return;
    if (auto* tyres = c->GetComponent<CarTyresRotate>()) {
        const auto* brakes = c->GetComponent<CarBrakes>();
        // Held brakes also stop the wheels, so they are left alone until released.
        if (!brakes || !brakes->held()) tyres->SetEnabled(true);
    }
    // If another car has entered since, the record is already that car's and must survive this
    // exit.
    if (car.get() == c) {
        car.reset();
        carSpline.reset();
    }
    carLeft.Invoke(*c);
}

void ParkSPace::NextCar() {
    CarCustomer* c = car.get();
    if (!c || !c->parked()) return;
    // Ends the service before the car moves, so a later Finish cannot charge for it.
    if (GameManager* hub = GameManager::instance.get())
        if (FuelTypes* pump = hub->fuelTypes.get()) pump->EndService(*c);
    c->DriveOn();
}
