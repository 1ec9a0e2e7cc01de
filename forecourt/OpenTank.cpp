/*
 * Lets the player open a fuel flap, but only on the car standing at the bay. Start caches the
 * door's animator, the flap's collider and the parent car; IsReady and Interact both put that car
 * to IsParkedAtBay. Interact then plays the door and hands over from the flap's collider to the
 * filler's.
 */
#include "forecourt/OpenTank.h"

#include "core/GameManager.h"
#include "flow/TutorialManager.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/ParkSPace.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"

// Being parked is not enough: the bay must record this very car. A missing hub or bay gives false.
bool IsParkedAtBay(const CarCustomer* car) {
    if (!car || !car->parked()) return false;
    const GameManager* hub = GameManager::instance.get();
    const ParkSPace* bay = hub ? hub->parkSPace.get() : nullptr;
    return bay && bay->car.get() == car;
}

void OpenTank::Start() {
    if (GameObject* d = tankDoor.get()) anim = d->GetComponent<Animator>();
    tankCollider = GetComponent<BoxCollider>();
    car_ = gameObject().GetComponentInParent<CarCustomer>();
}

bool OpenTank::IsReady() {
    return IsParkedAtBay(car_.get());
}

void OpenTank::Interact() {
    if (!IsReady()) return;
    if (TutorialManager::TutorialState() == TutorialManager::kRunning)
        if (TutorialManager* tutorial = TutorialManager::Instance.get()) {
            tutorial->SetTutorialText("Now select fuel Category and fill car tank with it");
            if (tutorial->TutorialObjects.size() > 2)
                if (GameObject* step = tutorial->TutorialObjects[2].get()) step->SetActive(true);
        }
    if (Animator* a = anim.get()) a->Play("open tank");
    if (BoxCollider* c = tankCollider.get()) c->SetEnabled(false);
    if (BoxCollider* inner = tankInner.get()) inner->SetEnabled(true);
}
