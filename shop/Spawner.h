#pragma once
// Brings walk-in customers into the shop. While the shop is open it makes one customer from
// `customerTemplate` at a random one of `startingPositions` every `spawnTime` seconds, up to
// `maxSpawns` alive at once (a cap that grows with the shop level), and keeps the living ones in
// `spawned` so that closing the shop removes them all at once.
//
// The hub calls Initialize once at scene start; the shop door's ShopManager stops it and starts it
// again (CRDelayInStart). Customers destroy themselves when they have left and then ask to be
// forgotten (RemoveCustomer). The countdown runs in Update on the frame's scaled step, and the start
// delay waits game time, so a paused game freezes the spawning.
//
// Spawned customers are named "Customer 1", "Customer 2", ... in spawn order within the scene
// (scenarios address them by those names).
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Runtime.h"

class Spawner : public Behaviour {
public:
    float timer = -1.0f;
    float spawnTime = 90.0f;
    Template customerTemplate;
    float startDelay = 5.0f;
    std::vector<Ref<Transform>> startingPositions;
    bool canSpawn = false;
    std::vector<Ref<GameObject>> spawned;
    int maxSpawns = 2;

    // The cap of a shop level (the designers' table; every level outside 1..10 gets 12).
    static int MaxSpawnsFor(int level);

    // Sets the cap from the hub's level and starts the delayed start.
    void Initialize();
    // Waits `startDelay` of game time, makes one attempt, then lets the countdown run.
    Routine CRDelayInStart();
    // One spawn attempt; the interval restarts whether or not a customer came.
    void Spawn();
    // Halts spawning (a pending delayed start too) and removes every customer.
    void Stop();
    // Starts the delayed start (bound to scene events).
    void Ignite();
    void RemoveCustomer(GameObject& go);

    void Update() override;

private:
    bool loggedNoPositions_ = false;
};
