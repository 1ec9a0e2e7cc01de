/*
 * Turns a car's filler into the start of a fuelling service when the player uses it with the
 * nozzle picked up. Start gathers the shared pump objects from the game hub, and Interact sends
 * the nozzle here, opens the meter, begins the service and shows the car's demand. The filler then
 * stays off until Rearm. Separately, Update and FadeOut pulse the filler's own material through
 * Highlight.
 */
#include "forecourt/Tank.h"

#include <memory>

#include "core/GameManager.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/FuelTypes.h"
#include "forecourt/LitreMeter.h"
#include "forecourt/OpenTank.h"
#include "forecourt/ParkSPace.h"
#include "forecourt/PickObjects.h"
#include "forecourt/Slerper.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

void Tank::Start() {
    if (GameManager* hub = GameManager::instance.get()) {
        GM = hub;
        slrp = hub->Slerper;
        nozle = hub->nozzle;
        ps = hub->parkSPace;
        pickObjects = hub->pickObjects;
        if (GameObject* n = nozle.get()) nozzleCollider = n->GetComponent<BoxCollider>();
    }
    boxCollider = GetComponent<BoxCollider>();
    renderer = GetComponent<MeshRenderer>();
    car_ = gameObject().GetComponentInParent<CarCustomer>();
    // The pulse is this filler's own: other cars drawn with the template's material stay as they are.
    if (MeshRenderer* r = renderer.get()) material_ = r->ownMaterial();
}

// Gives null once the renderer shows another material, so the pulse never writes to one that is
// not this filler's.
Material* Tank::Highlight() const {
    const MeshRenderer* r = renderer.get();
    return r && r->material.get() == material_ ? material_ : nullptr;
}

bool Tank::IsReady() {
    return IsParkedAtBay(car_.get());
}

void Tank::Interact() {
    PickObjects* pick = pickObjects.get();
    if (!pick || !pick->isPicked) {
        Debug::Log("You dont have the nozzle in hand");
        return;
    }
    if (!IsReady()) return;
    // Detaching comes before the flight and before the collider goes off: inHand is then false, so
    // the Slerper's range exit does not send the nozzle home.
    if (GameObject* n = nozle.get()) n->transform().SetParent(nullptr, true);
    if (Slerper* s = slrp.get()) s->setTransform(transform());
    GameManager* hub = GM.get();
    if (hub) hub->OpenMeter();
    if (hub) meter = hub->litreMeter;
    if (FuelTypes* pump = hub ? hub->fuelTypes.get() : nullptr) {
        pump->SetEnabled(true);
        pump->BeginService(this);
    }
    // IsReady has already matched the bay's car to this one, so the demand shown is this car's.
    if (ParkSPace* bay = ps.get())
        if (CarCustomer* car = bay->car.get())
            if (LitreMeter* m = meter.get()) m->CustomerDemand(static_cast<float>(car->randomLitre));
    if (BoxCollider* c = boxCollider.get()) c->SetEnabled(false);
    if (BoxCollider* c = nozzleCollider.get()) c->SetEnabled(false);
}

// Undoes only the filler's own switch-off; the nozzle's collider is left as it is.
void Tank::Rearm() {
    if (BoxCollider* c = boxCollider.get()) c->SetEnabled(true);
}

void Tank::Update() {
    Material* m = Highlight();
    if (m && m->color.a == 1.0f) StartCoroutine(FadeOut());
}

Routine Tank::FadeOut() {
    for (float f = 1.0f; f >= -0.05f; f -= kPulseStep) {
        // The material is looked up again after each wait, since it may have been swapped
        // meanwhile.
        if (Material* m = Highlight()) m->color.a = f;
        co_await WaitSeconds{kPulseStep};
    }
    // Full alpha is the value Update tests for, so restoring it lets the next fade begin.
    if (Material* m = Highlight()) m->color.a = 1.0f;
}
