/*
 * A repeating timer drives the spawner, which stops at the cap, draws a template and a place, then
 * creates, names and positions the copy and links it back to itself.
 */
#include "player/GarbageSystem.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "player/GarbagePick.h"

void GarbageSystem::Start() {
    InvokeRepeating(&GarbageSystem::RandomGarbageSpawner, kFirstSpawn, kSpawnPeriod, "RandomGarbageSpawner");
}

void GarbageSystem::RandomGarbageSpawner() {
    if (count >= kMaxOnGround) return;
    if (garbageItems.empty() || garbagePlaces.empty()) {
        // The flag limits the warning to one, while later runs still retry the lists.
        if (!warnedEmpty_)
            Debug::LogWarning(gameObject().name +
                              ": no litter templates or no spawn places are set, so no litter appears");
        warnedEmpty_ = true;
        return;
    }
    randomIntItems = Random::Range(0, static_cast<int>(garbageItems.size()));
    randomIntPlaces = Random::Range(0, static_cast<int>(garbagePlaces.size()));
    const Template& kind = garbageItems[static_cast<std::size_t>(randomIntItems)];
    const Ref<Transform>& place = garbagePlaces[static_cast<std::size_t>(randomIntPlaces)];
    // An unset template or place skips this run without raising the count; the next run draws
    // again.
    if (!kind || !place) return;
    GameObject& piece = Instantiate(kind, nullptr);
    piece.name = kind.name;
    piece.transform().SetPosition(place->position());
    if (auto* pick = piece.GetComponent<GarbagePick>()) pick->spawnedBy_ = this;
    item = piece;
    ++count;
}
