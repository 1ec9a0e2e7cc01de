#include "forecourt/Carcollider.h"

#include "forecourt/CarBrakes.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"

void Carcollider::Awake() {
    // At creation, so a contact that comes before the first frame already finds the brakes.
    brakes_ = gameObject().GetComponentInParent<CarBrakes>();
}

void Carcollider::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("back")) return;
    if (CarBrakes* b = brakes_.get()) b->Apply(CarBrakes::Hold::Queued);
}

void Carcollider::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("back")) return;
    if (CarBrakes* b = brakes_.get()) b->Release(CarBrakes::Hold::Queued);
}
