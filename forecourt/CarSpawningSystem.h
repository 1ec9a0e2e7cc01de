#pragma once
// Sends customer cars to the forecourt. `RandomSpawner` runs first 15 s into the scene, then every
// 40 s of game time; it creates a car from a random template at `spawnPoint` unless more than
// `amountOfcars` cars are counted (a strict test: one car more than the limit may be around),
// `OneTimeCar` holds cars back, or the last car made still stands within kSpawnClearance of the spawn
// point (the two schedules can come due in one frame; a car made inside another reached the bay with
// it and was never served). The limit follows the experience level: 2 below level 4, 4 from level
// 4, 6 from level 6. While the tutorial runs a single car comes, and after it `OneTimeCar` stays set
// until the tutorial clears it, or until that car is gone unserved (waved on to the road's end): then
// the next scheduled call sends one more, so the tutorial can still be finished.
//
// `Instance` is the spawner of the loaded gameplay scene: the first one to come into being takes it,
// and since it is a weak reference, the scene reloaded at a level-up takes it over from the
// destroyed one.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"

class CarSpawningSystem : public Behaviour {
public:
    static Ref<CarSpawningSystem> Instance;

    std::vector<Template> spawnees;
    Ref<Transform> spawnPoint;
    int count = 0;
    int amountOfcars = 2;
    bool OneTimeCar = false;

    static constexpr float kFirstSpawn = 15.0f, kSpawnPeriod = 40.0f;
    static constexpr float kRushFirst = 2.0f, kRushPeriod = 3.0f;
    // A call finds the last car still this close to the spawn point: it sends none (no room yet).
    static constexpr float kSpawnClearance = 6.0f;

    // The car limit for an experience level.
    static int LimitForLevel(int levelNum);

    void Count() { ++count; }
    void MinusCount() { --count; }
    // Adds a second, faster schedule (2 s, then every 3 s) beside the first.
    void SpawnCars();
    void RandomSpawner();
    // The last car spawned.
    GameObject* lastCar() const { return car.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static bool TutorialRunning();
    Ref<GameObject> car;
    int randomInt = 0;
};
