/*
 * A repeating timer runs one method that picks a side and a template, makes the car, then gives it
 * a path and a position.
 */
#include "forecourt/RoadCarsSpawner.h"

#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

void RoadCarsSpawner::Start() {
    InvokeRepeating(&RoadCarsSpawner::RoadCarSpawner, kFirst, kPeriod, "RoadCarSpawner");
}

void RoadCarsSpawner::RoadCarSpawner() {
    // Drawn before the empty check, so each call uses up a random number even when nothing can set
    // off.
    const float v = Random::value();
    if (spawnees.empty()) return;
    randomInt = Random::Range(0, static_cast<int>(spawnees.size()));
    SplinePath* path = nullptr;
    Transform* at = nullptr;
    if (v < 0.5f) {
        path = roadPath1.get();
        at = spawnPoint.get();
    } else if (v > 0.5f) {
        path = roadPath2.get();
        at = spawnPoint2.get();
    } else {
        return;
    }
    const Template& tpl = spawnees[static_cast<std::size_t>(randomInt)];
    // A missing path means no car, while a missing spawn point only skips the placing.
    if (!tpl || !path) return;
    GameObject& made = Instantiate(tpl, nullptr);
    if (Scene* scene = gameObject().scene()) made.name = scene->NextSpawnName("Traffic");
    car = made;
    carSpline = made.GetComponent<SplineFollower>();
    if (SplineFollower* f = carSpline.get()) f->SetPath(*path);
    if (at) made.transform().SetPosition(at->position());
}
