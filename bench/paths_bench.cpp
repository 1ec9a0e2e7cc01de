// The forecourt's moving parts: cars driven along their paths by the paths' service, and the hose's
// load on its spring through a physics step. The busy forecourt (three customer cars, six road cars)
// has its whole logic budget to share, so these should be a small part of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/path/PathSystem.h"
#include "platform/path/SplineFollower.h"
#include "platform/path/SplinePath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"

namespace {

// A closed road of 24 markers round a 60 by 30 block, as long as the station's road and bay together.
SplinePath& Road(Runtime& rt) {
    auto& path = rt.CreateObject("Road").AddComponent<SplinePath>();
    path.closed = true;
    std::vector<glm::vec3> points;
    for (int i = 0; i < 24; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 24.0f;
        points.push_back({30.0f * std::cos(a), 0.0f, 15.0f * std::sin(a)});
    }
    path.SetPoints(points);
    return path;
}

void BM_FollowersStep(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    SplinePath& road = Road(rt);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& f = rt.CreateObject("Car").AddComponent<SplineFollower>();
        f.path = &road;
        f.speed = 6.0f;
    }
    rt.Step(1.0f / 60.0f);
    PathSystem& paths = rt.Get<PathSystem>();
    for (auto _ : state)
        paths.AfterUpdate(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FollowersStep)->Arg(9);

void BM_HoseSpringStep(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    GameObject& pump = rt.CreateObject("Pump");
    pump.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& load = rt.CreateObject("Nozzle");
    load.transform().SetPosition({0.6f, -0.8f, 0.0f});
    load.AddComponent<BoxCollider>().size = glm::vec3(0.1f);
    auto& body = load.AddComponent<Rigidbody>();
    body.mass = 100.0f;
    auto& joint = pump.AddComponent<SpringJoint>();
    joint.connectedBody = &body;
    joint.spring = 107654.0f;
    joint.damper = 0.8f * joint.spring;
    joint.maxDistance = 1.0f;
    PhysicsWorld& world = rt.Get<PhysicsWorld>();
    for (auto _ : state) {
        // Kept swinging, so the step never finds it asleep.
        body.SetVelocity({1.0f, 0.0f, 0.0f});
        world.FixedStep(0.02f);
    }
}
BENCHMARK(BM_HoseSpringStep);

}  // namespace

BENCHMARK_MAIN();
