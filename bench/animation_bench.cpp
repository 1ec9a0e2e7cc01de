// The animation step of a full shop: twelve customers on the game's skeleton, walking or standing with
// their hands pinned to the counter, one frame per iteration (animators, root motion, hand IK).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/FullBodyIKSolver.h"
#include "tests/anim/Skeleton.h"

static void BM_TwelveCustomersAnimated(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    const bool withIK = state.range(0) != 0;
    Runtime rt;
    const auto controller = rt.Get<AnimatorSystem>().Load(std::filesystem::path(ROADSTOP_ASSETS_DIR) /
                                                          "animations/customer.json");
    GameObject& counter = CreateGameObject("Counter");
    counter.transform().SetPosition({0, 1.05f, 0.4f});
    for (int i = 0; i < 12; ++i) {
        GameObject& c = CreateGameObject("Customer");
        c.transform().SetPosition({static_cast<float>(i) * 1.5f, 0, 0});
        Transform& model = test_skeleton::Humanoid(c.transform());
        auto& animator = c.AddComponent<Animator>();
        animator.controller = controller;
        animator.avatar = Avatar::Humanoid(model);
        animator.applyRootMotion = false;
        animator.SetFloat("Move", i % 2 == 0 ? 1.0f : 0.0f);  // half walking, half standing
        if (withIK) {
            auto& ik = c.AddComponent<FullBodyIKSolver>();
            ik.rightHandEffector = {Ref<Transform>(counter.transform()), 1.0f, 1.0f};
            ik.leftHandEffector = {Ref<Transform>(counter.transform()), 0.5f, 0.0f};
        }
    }
    rt.RunFrames(10, 0.02f);
    for (auto _ : state)
        rt.Step(0.02f);
}
BENCHMARK(BM_TwelveCustomersAnimated)->Arg(0)->Arg(1)->ArgName("ik")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
