// The navigation bake of the gameplay scene (the station's ground, walls, counters and pumps), as it
// runs at every load of the scene.
#include <benchmark/benchmark.h>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshWalkable.h"
#include "platform/physics/BoxCollider.h"
#include "scenes/Scenes.h"

static void BM_BakeGameplayScene(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    Prefs::Reset();
    Runtime rt;
    RegisterGameScenes(rt);
    rt.LoadSceneNow("Gameplay");
    NavMesh& nav = NavMesh::Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(nav.Bake(rt.activeScene()));
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BakeGameplayScene)->Unit(benchmark::kMillisecond);

// A yard the size of the station with its kinds of obstacles: a 70 x 50 forecourt and road, a shop of
// four walls with a door gap, five counters and shelves, a pump island, canopy pillars and kerbs.
static void BM_BakeStationSizedYard(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    auto box = [&](glm::vec3 at, glm::vec3 size, bool ground = false) {
        GameObject& o = CreateGameObject("Block");
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>().size = size;
        if (ground) o.AddComponent<NavMeshWalkable>();
    };
    box({0, -0.5f, 0}, {70, 1, 50}, true);
    box({0, 0.05f, 18}, {70, 0.1f, 8}, true);
    box({-20, 1.5f, -20}, {20, 3, 0.3f});
    box({-20, 1.5f, -4}, {8, 3, 0.3f});
    box({-27, 1.5f, -4}, {6, 3, 0.3f});
    box({-30, 1.5f, -12}, {0.3f, 3, 16});
    box({-10, 1.5f, -12}, {0.3f, 3, 16});
    for (int i = 0; i < 5; ++i) {
        box({-28.0f + 3.6f * static_cast<float>(i), 0.5f, -16}, {2.4f, 1, 0.8f});
        box({-28.0f + 3.6f * static_cast<float>(i), 1.0f, -19.4f}, {2.4f, 2, 0.5f});
    }
    box({10, 0.1f, 0}, {6, 0.2f, 2}, true);
    box({10, 0.9f, 0}, {1.2f, 1.6f, 0.6f});
    for (float x : {4.0f, 16.0f})
        for (float z : {-4.0f, 4.0f})
            box({x, 2.5f, z}, {0.4f, 5, 0.4f});
    box({0, 0.1f, 13}, {70, 0.2f, 0.3f});
    NavMesh& nav = NavMesh::Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(nav.Bake(rt.activeScene()));
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BakeStationSizedYard)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
