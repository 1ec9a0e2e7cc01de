#include "shop/Spawner.h"

#include "core/GameManager.h"
#include "core/GameTables.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "shop/Customer.h"

int Spawner::MaxSpawnsFor(int level) {
    return LevelRulesAt(level).customerCap;
}

void Spawner::Initialize() {
    const GameManager* hub = GameManager::instance.get();
    maxSpawns = MaxSpawnsFor(hub ? hub->level : 1);
    StartCoroutine(CRDelayInStart());
}

Routine Spawner::CRDelayInStart() {
    co_await WaitSeconds{startDelay};
    Spawn();
    canSpawn = true;
}

void Spawner::Update() {
    if (!canSpawn) return;
    timer -= Time::deltaTime();
    if (timer <= 0.0f) Spawn();
}

void Spawner::Spawn() {
    // Customers that are gone but whose removal request has not come yet do not hold a place.
    std::erase_if(spawned, [](const Ref<GameObject>& o) { return !o; });
    if (static_cast<int>(spawned.size()) < maxSpawns) {
        if (startingPositions.empty() || !customerTemplate) {
            if (!loggedNoPositions_)
                Debug::LogWarning(
                    "Spawner: no starting positions or no customer template; no customer comes");
            loggedNoPositions_ = true;
        } else {
            const int index = Random::Range(0, static_cast<int>(startingPositions.size()));
            const Transform* at = startingPositions[static_cast<std::size_t>(index)].get();
            const glm::vec3 position = at ? at->position() : transform().position();
            // The template keeps its own rotation; only the place changes.
            GameObject& customer = Instantiate(customerTemplate, static_cast<Transform*>(nullptr));
            customer.transform().SetPosition(position);
            Customer* c = customer.GetComponent<Customer>();
            if (c) c->Initialize();
            if (c && !c->productToTrade) {
                // Nothing to trade (the drawn category offers no products, or no counter deals in it):
                // this customer never comes, holds no place and takes no number (the log says why).
                customer.SetActive(false);
                Destroy(customer);
            } else {
                customer.name = customer.scene()->NextSpawnName("Customer");
                spawned.emplace_back(&customer);
            }
        }
    }
    timer = spawnTime;
}

void Spawner::Stop() {
    StopAllCoroutines();
    canSpawn = false;
    timer = 0.0f;
    for (Ref<GameObject>& o : spawned)
        if (GameObject* g = o.get()) Destroy(*g);
    spawned.clear();
}

void Spawner::Ignite() {
    StartCoroutine(CRDelayInStart());
}

void Spawner::RemoveCustomer(GameObject& go) {
    for (auto it = spawned.begin(); it != spawned.end(); ++it)
        if (it->get() == &go) {
            spawned.erase(it);
            return;
        }
}
