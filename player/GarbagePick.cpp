/*
 * A pick spans several objects: Interact raises the counter held by the bin,
 * PlayAnimationOfGarbage wakes the twin listed by the spawner and removes the piece, and the hub
 * pays the experience last.
 */
#include "player/GarbagePick.h"

#include <algorithm>

#include "core/GameManager.h"
#include "platform/Runtime.h"
#include "player/GarbageSystem.h"
#include "player/PutGarbageinContainer.h"

void GarbagePick::Start() {
    GameManager* hub = GameManager::instance.get();
    if (!hub) return;
    garbageSystem = hub->garbageSystem;
    putGarbagein = hub->putGarbageinContainer;
    garbageBincollider = hub->garbageBincollider;
    dustbinFullText = hub->dustbinFullText;
    garbageimg = hub->dustbinGarbageimg;
}

void GarbagePick::Interact() {
    int fill = 0;
    // The counter is raised before it is read: from 1, three picks give 2, 3 and 4, and 4 reaches
    // kFull. Without a bin, fill stays 0 and the not-full branch runs.
    if (PutGarbageinContainer* bin = putGarbagein.get()) fill = ++bin->resetCount;
    PlayAnimationOfGarbage();
    if (fill < kFull) {
        if (garbageBincollider) garbageBincollider->SetEnabled(false);
    } else {
        if (garbageBincollider) garbageBincollider->SetEnabled(true);
        if (dustbinFullText) dustbinFullText->SetActive(true);
        if (garbageimg) garbageimg->SetActive(true);
    }
    if (GameManager::instance) GameManager::instance->AddXp(kXp);
}

void GarbagePick::PlayAnimationOfGarbage() {
    if (GarbageSystem* system = garbageSystem.get()) {
        const auto& twins = system->garbageItemsAnimated;
        const std::size_t n = std::min<std::size_t>(twins.size(), GarbageSystem::kAnimatedKinds);
        for (std::size_t i = 0; i < n; ++i)
            if (GameObject* twin = twins[i].get(); twin && twin->name == gameObject().name)
                twin->SetActive(true);
    }
    // `spawnedBy_` is still read after this call, so removing the piece immediately here would
    // break the count.
    Destroy(gameObject());
    // A hand-placed piece was never counted, so it must not make room for one more.
    if (GarbageSystem* spawner = spawnedBy_.get()) spawner->MinusCount();
}
