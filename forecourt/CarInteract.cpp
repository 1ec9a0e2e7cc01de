/*
 * Waves a car on, ending a customer car's service at the pump before its parked hold is released.
 */
#include "forecourt/CarInteract.h"

#include "core/GameManager.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/FuelTypes.h"
#include "platform/GameObject.h"

void CarInteract::Start() {
    carSpline = GetComponent<SplineFollower>();
}

void CarInteract::Interact() {
    if (auto* car = GetComponent<CarCustomer>()) {
        if (GameManager* hub = GameManager::instance.get())
            if (FuelTypes* pump = hub->fuelTypes.get()) pump->EndService(*car);
        car->DriveOn();
        // Resuming the follower directly as well would override a hold for a car ahead.
        return;
    }
    if (SplineFollower* f = carSpline.get()) f->Resume();
}
