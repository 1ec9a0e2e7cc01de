#pragma once
// Litter turns up on the forecourt by itself: from its Start the spawner runs RandomGarbageSpawner 10
// game seconds later and then every 20 (the timer follows the time scale, so the pause screens all
// but stop it). Each run drops one random kind of litter at one random spot unless six pieces already
// lie around. The copy keeps its template's exact name, because a picked piece finds its animated
// twin in `garbageItemsAnimated` by that name.
//
// `count` is the number of spawned pieces on the ground. Only pieces this spawner made count: a piece
// placed by hand lowers nothing when picked, and the count never goes below 0, so the six-piece cap
// holds whatever the designer scattered. Count() and MinusCount() are for scene events.
//
// Exactly one in the gameplay scene; the hub publishes it as `garbageSystem`. Nothing is saved: every
// load of the scene starts with a clean forecourt.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"

class GarbageSystem : public Behaviour {
public:
    std::vector<Template> garbageItems;
    Ref<GameObject> item;
    std::vector<Ref<Transform>> garbagePlaces;
    int randomIntItems = 0;
    int randomIntPlaces = 0;
    int count = 0;
    // One object per kind of litter, named exactly like that kind's template; only the first six are
    // looked at.
    std::vector<Ref<GameObject>> garbageItemsAnimated;

    static constexpr float kFirstSpawn = 10.0f;
    static constexpr float kSpawnPeriod = 20.0f;
    static constexpr int kMaxOnGround = 6;
    static constexpr int kAnimatedKinds = 6;

    void RandomGarbageSpawner();
    void Count() { ++count; }
    void MinusCount() {
        if (count > 0) --count;
    }

    void Start() override;

private:
    bool warnedEmpty_ = false;
};
