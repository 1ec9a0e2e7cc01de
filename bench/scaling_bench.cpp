// How the logic frame of the busiest moment (bench/BusyForecourt.h) grows with what moves and what
// stands: road cars (7, 14, 28, made one every half second as traffic comes, then 30 s of game time
// for the road to fill), customers (6, 12, 24, the spawner's cap raised) and static colliders
// (the scene's static boxes once, twice, four times, the copies far off where nothing meets them), each
// at x1, x2 and x4 in one run. Each case reports the figures of bench/LogicFrames.h over 10 s of game
// time, `count`, how many of the scaled thing were there at the end, and `touching_pairs`, the trigger
// pairs touching then (each costs its stay calls every physics step: stacked cars touch every car of
// their stack, so that case grows with the square of the cars whatever the trigger pass does).
//
// what: 0 road cars, 1 customers, 2 static colliders, 3 road cars all made at once whenever some are
// missing (the missing ones start stacked at the road's start and stay so: a worst case of contacts,
// not traffic as it comes).
//
// Goal: road cars x4 under 2.5 times the frame of x1 (no worse than linear in what moves); customers
// and static colliders as cheap to add as they are now.
//
//   scaling_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BusyForecourt.h"
#include "bench/LogicFrames.h"
#include "platform/physics/BoxCollider.h"

namespace {

constexpr int kMeasured = 10 * 60;

// `copies` copies of every static box collider of the scene (not on a body, not a trigger), 400 m
// apart along +Z.
int AddStaticCopies(Runtime& rt, int copies) {
    std::vector<BoxCollider*> statics;
    for (Scene* scene : rt.loadedScenes())
        for (auto& o : scene->objects())
            for (auto& c : o->components())
                if (auto* box = dynamic_cast<BoxCollider*>(c.get());
                    box && box->isActiveAndEnabled() && !box->isTrigger && !box->attachedRigidbody())
                    statics.push_back(box);
    for (int k = 1; k <= copies; ++k) {
        const glm::vec3 offset(0.0f, 0.0f, 400.0f * static_cast<float>(k));
        for (BoxCollider* box : statics) {
            const Transform& t = box->transform();
            GameObject& o = rt.CreateObject("StaticCopy");
            o.transform().SetPosition(t.position() + offset);
            o.transform().SetRotation(t.rotation());
            o.transform().localScale = t.lossyScale();
            auto& copy = o.AddComponent<BoxCollider>();
            copy.center = box->center;
            copy.size = box->size;
        }
    }
    return static_cast<int>(statics.size()) * (copies + 1);
}

enum Scaled { kRoad = 0, kCustomersScaled = 1, kStatics = 2, kRoadStacked = 3 };

void BM_Scaling(benchmark::State& state) {
    const auto what = static_cast<Scaled>(state.range(0));
    const int factor = static_cast<int>(state.range(1));
    bench::Game game(busy::SetLevelFivePrefs);
    Runtime& rt = *game.runtime;
    busy::Moment moment = busy::Build(rt);
    int count = 0;
    // Road cars come one every half second until there are enough, spread along the road as traffic
    // is (the road fills in a few seconds), in every case alike.
    moment.roadCarGap = what == kRoadStacked ? 0 : 30;
    if (what == kRoad || what == kRoadStacked) moment.roadCars = busy::kRoadCars * factor;
    if (what == kStatics) count = AddStaticCopies(rt, factor - 1);
    if (what == kCustomersScaled) {
        Spawner& spawner = *GameManager::instance->spawner;
        spawner.maxSpawns = busy::kCustomers * factor;
        for (int i = 0; i < 60 * 2 * busy::kCustomers * factor && busy::Customers(rt) < spawner.maxSpawns;
             ++i) {
            if (i % 120 == 0) spawner.Spawn();
            moment.Between();
            rt.Step(bench::kFrame);
        }
    }
    for (int i = 0; i < 30 * 60; ++i) {
        moment.Between();
        rt.Step(bench::kFrame);
    }
    bench::Figures f;
    for (auto _ : state)
        f = bench::Measure(rt, kMeasured, [&] { moment.Between(); });
    bench::Report(state, f);
    if (what == kRoad || what == kRoadStacked) count = busy::Tagged(rt, "road");
    if (what == kCustomersScaled) count = busy::Customers(rt);
    state.counters["count"] = count;
    state.counters["touching_pairs"] = static_cast<double>(rt.Get<PhysicsWorld>().touchingPairs());
}
BENCHMARK(BM_Scaling)
    ->ArgNames({"what", "x"})
    ->ArgsProduct({{kRoad, kCustomersScaled, kStatics, kRoadStacked}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
