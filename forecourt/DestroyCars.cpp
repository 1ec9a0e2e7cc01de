/*
 * Sorts what enters the trigger by its tag and schedules its removal; the spawner is fetched once
 * in Start, and if there is none only the count is skipped.
 */
#include "forecourt/DestroyCars.h"

#include "core/GameManager.h"
#include "forecourt/CarSpawningSystem.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/physics/Collider.h"

void DestroyCars::Start() {
    if (GameManager* hub = GameManager::instance.get()) spawner_ = hub->carSpawningSystem;
}

void DestroyCars::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Car")) {
        Destroy(o, kRemoveDelay);
        if (CarSpawningSystem* s = spawner_.get()) s->MinusCount();
    } else if (o.CompareTag("road")) {
        Destroy(o, kRemoveDelay);
    }
}
