#pragma once
// Passing traffic: 5 s into the scene and then every 10 s of game time a car from a random template
// sets off along one of the two road paths, chosen by a coin toss (a toss of exactly 0.5 sends none).
// It is never counted; the end-of-road trigger removes it. An empty template list sends nothing.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"
#include "platform/path/SplineFollower.h"

class RoadCarsSpawner : public Behaviour {
public:
    std::vector<Template> spawnees;
    Ref<Transform> spawnPoint;
    Ref<Transform> spawnPoint2;
    Ref<SplinePath> roadPath1;
    Ref<SplinePath> roadPath2;

    static constexpr float kFirst = 5.0f, kPeriod = 10.0f;

    void RoadCarSpawner();
    void Start() override;

private:
    int randomInt = 0;
    Ref<GameObject> car;
    Ref<SplineFollower> carSpline;
};
