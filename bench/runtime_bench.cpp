// The runtime's own share of a frame: dispatching Update, resuming waiting routines, following Refs.
// The game's whole logic has to fit in 50 microseconds a frame, so these should be a small part of it.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace {

// Update does next to nothing, so a timed step is mostly the cost of reaching it; BM_RefDeref
// reads the same counter through its Refs.
class Ticker : public Behaviour {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Sleeper : public Behaviour {
public:
    // Never finishes: each resume runs straight to the next co_await, so the routine is still
    // waiting when the following step comes.
    Routine Wait() {
        for (;;)
            co_await NextFrame{};
    }
};

void BM_UpdateDispatch(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        rt.CreateObject("t").AddComponent<Ticker>();
    // One step outside the timed loop keeps first-frame work out of the figures.
    rt.Step(0.016f);
    for (auto _ : state)
        rt.Step(0.016f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpdateDispatch)->Arg(1000);

void BM_RoutineResume(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Sleeper& s = rt.CreateObject("s").AddComponent<Sleeper>();
        s.StartCoroutine(s.Wait());
    }
    // Takes the routines through a first step before timing starts.
    rt.Step(0.016f);
    for (auto _ : state)
        rt.Step(0.016f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume)->Arg(1000);

void BM_RefDeref(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    std::vector<Ref<Ticker>> refs;
    std::vector<Ticker*> targets;
    for (int i = 0; i < 1000; ++i)
        targets.push_back(&rt.CreateObject("t").AddComponent<Ticker>());
    const int n = static_cast<int>(state.range(0));
    // The Refs share 1000 targets in turn: with n = 100000, Refs 0, 1000, 2000 and so on, 100 in
    // all, point at target 0.
    for (int i = 0; i < n; ++i)
        refs.emplace_back(targets[static_cast<size_t>(i % 1000)]);
    for (auto _ : state) {
        long sum = 0;
        for (auto& r : refs)
            if (Ticker* t = r.get()) sum += t->ticks;
        // The sum is otherwise unused, so without this the compiler could drop the loop being
        // timed.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RefDeref)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
