#include "forecourt/CarSpawningSystem.h"

#include <string>

#include "core/GameManager.h"
#include "core/GameTables.h"
#include "core/PrefKeys.h"
#include "flow/TutorialManager.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

Ref<CarSpawningSystem> CarSpawningSystem::Instance;

int CarSpawningSystem::LimitForLevel(int levelNum) {
    return LevelRulesAt(levelNum).carLimit;
}

bool CarSpawningSystem::TutorialRunning() {
    return TutorialManager::TutorialState() == TutorialManager::kRunning;
}

void CarSpawningSystem::Awake() {
    if (!Instance) Instance = this;
}

void CarSpawningSystem::Start() {
    InvokeRepeating(&CarSpawningSystem::RandomSpawner, kFirstSpawn, kSpawnPeriod, "RandomSpawner");
}

void CarSpawningSystem::SpawnCars() {
    // A second schedule of the same call; the runtime keeps both.
    InvokeRepeating(&CarSpawningSystem::RandomSpawner, kRushFirst, kRushPeriod, "RandomSpawner");
}

void CarSpawningSystem::Update() {
    if (!TutorialRunning()) {
        const GameManager* hub = GameManager::instance.get();
        // Without a hub the level comes from the saved preferences, 0 if none is stored.
        amountOfcars = LimitForLevel(hub ? hub->levelNum : Prefs::GetInt(PrefKey::kLevelXp, 0));
    } else if (!OneTimeCar) {
        amountOfcars = 1;
    }
}

void CarSpawningSystem::RandomSpawner() {
    // The tutorial's car went without being served (waved on, or gone some other way): without another
    // one the tutorial could not be finished in this scene.
    if (OneTimeCar && !car && TutorialRunning()) OneTimeCar = false;
    if (count > amountOfcars || OneTimeCar) {
        Debug::Log(std::to_string(count));
        return;
    }
    if (spawnees.empty()) return;
    // Both schedules can come due in one frame, and a queue can reach back to the spawn point: a car
    // made on top of one still standing there would drive on inside it and reach the bay with it.
    if (const Transform* at = spawnPoint.get();
        at && car && glm::distance(car->transform().position(), at->position()) < kSpawnClearance)
        return;
    randomInt = Random::Range(0, static_cast<int>(spawnees.size()));
    const Template& tpl = spawnees[static_cast<std::size_t>(randomInt)];
    if (!tpl) return;
    GameObject& made = Instantiate(tpl, nullptr);
    if (Scene* scene = gameObject().scene()) made.name = scene->NextSpawnName("Car");
    if (Transform* at = spawnPoint.get()) made.transform().SetPosition(at->position());
    car = made;
    ++count;
    OneTimeCar = TutorialRunning();
}
