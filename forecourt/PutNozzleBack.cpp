/*
 * Lets go of the nozzle before its flight home begins, by the same steps at scene start and on
 * use.
 */
#include "forecourt/PutNozzleBack.h"

#include "core/GameManager.h"
#include "forecourt/PickObjects.h"
#include "forecourt/Slerper.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"

void PutNozzleBack::Start() {
    if (GameManager* hub = GameManager::instance.get()) {
        slrp = hub->Slerper;
        pickObjects = hub->pickObjects;
    }
    BoxCollider_ = GetComponent<BoxCollider>();
    BackToHome();
}

void PutNozzleBack::BackToHome() {
    if (PickObjects* p = pickObjects.get()) p->Drop();
    if (Slerper* s = slrp.get()) s->setTransform(transform());
}

void PutNozzleBack::Interact() {
    BackToHome();
    // Start calls BackToHome directly, so the holder is not switched off there.
    if (BoxCollider* c = BoxCollider_.get()) c->SetEnabled(false);
}
