/*
 * Runs a customer car's stop at the bay: the trigger holds the car, draws its wish and shows it in
 * the bubble, and DriveOn lifts that hold. Both go through CarBrakes where the car has one, and
 * otherwise pause or resume the path follower directly.
 */
#include "forecourt/CarCustomer.h"

#include "forecourt/CarBrakes.h"
#include "forecourt/CarTyresRotate.h"
#include "platform/Random.h"
#include "platform/physics/Collider.h"

void CarCustomer::Awake() {
    brakes_ = GetComponent<CarBrakes>();
}

void CarCustomer::Start() {
    carSpline = GetComponent<SplineFollower>();
    rot = GetComponent<CarTyresRotate>();
}

void CarCustomer::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("park")) return;
    // Every collider of the car's body reports the bay; the car arrives only once.
    if (arrived_) return;
    // Never cleared, not even by DriveOn, so a later touch of a bay cannot stop the car or redraw
    // its wish.
    arrived_ = true;
    randomLitre = 0;
    randomFuel = 0;
    if (CarBrakes* b = brakes_.get())
        b->Apply(CarBrakes::Hold::Parked);
    else if (SplineFollower* f = carSpline.get())
        f->Pause();
    if (CarTyresRotate* r = rot.get()) r->SetEnabled(false);
    randomLitre = Random::Range(10, 30);
    if (!fuelTypes.empty()) {
        // The upper bound is exclusive: three fuels give an index from 0 to 2.
        randomFuel = Random::Range(0, static_cast<int>(fuelTypes.size()));
        fuelT = fuelTypes[static_cast<std::size_t>(randomFuel)];
    }
    if (Text* t = fuelTypetext.get()) t->text = fuelT;
    if (Text* t = litreAmounttext.get()) t->text = std::to_string(randomLitre);
    if (GameObject* d = demandCanvas.get()) d->SetActive(true);
}

void CarCustomer::DriveOn() {
    if (CarBrakes* b = brakes_.get())
        b->Release(CarBrakes::Hold::Parked);
    else if (SplineFollower* f = carSpline.get())
        f->Resume();
}

bool CarCustomer::parked() const {
    const CarBrakes* b = brakes_.get();
    return b && b->parked();
}
