// Background scene loads: the old scene runs its frames while the new one is made, progress follows
// the work done, the new scene's behaviours wake on the main thread when it takes over, and loads
// asked for during a load run after it, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshWalkable.h"
#include "platform/physics/BoxCollider.h"

namespace {

struct Lifecycle {
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
};

// Lives in the new scene: records its hooks and the thread each ran on.
class Probe : public Behaviour {
public:
    Lifecycle* log = nullptr;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        log->calls.emplace_back(hook);
        log->threads.push_back(std::this_thread::get_id());
    }
};

// Lives in the old scene: the loading screen, reading the load's progress every frame.
class Poller : public Behaviour {
public:
    std::shared_ptr<AsyncOperation>* op = nullptr;
    std::vector<float>* seen = nullptr;
    void Update() override {
        if (*op) seen->push_back((*op)->progress);
    }
};

int LinesStartingWith(const std::string& prefix) {
    const auto lines = Debug::Captured();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.starts_with(prefix); }));
}

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        Debug::ClearCaptured();
        auto menu = [this](Scene& s) {
            auto& p = s.CreateObject("LoadingScreen").AddComponent<Poller>();
            p.op = &op;
            p.seen = &seen;
        };
        rt.RegisterScene("Menu", menu);
        rt.RegisterScene("Menu2", menu);
        // A yard with ground to walk on and a wall: its load has a navigation bake to do.
        rt.RegisterScene("Yard", [this](Scene& s) {
            GameObject& ground = s.CreateObject("Ground");
            ground.transform().SetPosition({0, -0.5f, 0});
            ground.AddComponent<BoxCollider>().size = glm::vec3(20, 1, 20);
            ground.AddComponent<NavMeshWalkable>();
            GameObject& wall = s.CreateObject("Wall");
            wall.transform().SetPosition({-2, 1, 0});
            wall.AddComponent<BoxCollider>().size = glm::vec3(16, 2, 0.5f);
            s.CreateObject("Probe").AddComponent<Probe>().log = &yard;
        });
        rt.LoadSceneNow("Menu");
    }

    std::shared_ptr<AsyncOperation> op;
    std::vector<float> seen;
    Lifecycle yard;
    Runtime rt;  // last, so it goes first: its scenes' hooks still write to the records above
};

TEST_F(SceneLoadTest, ProgressFollowsTheWorkAndTheNewSceneTakesOverAtTheEndOfAFrame) {
    op = rt.LoadSceneAsync("Yard");
    EXPECT_EQ(op->progress, 0.0f);
    int completions = 0;
    op->completed.AddListener([&] {
        ++completions;
        EXPECT_EQ(rt.activeScene().name(), "Yard");
        EXPECT_FALSE(yard.calls.empty()) << "woken before completed is raised";
    });
    int frames = 0;
    while (!op->isDone && frames < 20) {
        rt.Step(0.02f);
        ++frames;
        if (op->isDone) break;
        // Until the swap the old scene is the one that runs, is found and is drawn.
        EXPECT_EQ(rt.activeScene().name(), "Menu");
        EXPECT_EQ(GameObject::Find("Ground"), nullptr);
        EXPECT_TRUE(yard.calls.empty()) << "nothing of the new scene wakes before it takes over";
    }
    ASSERT_TRUE(op->isDone);
    // Every frame of the load was one of the old scene's; what it saw only rose, from 0 to 0.9.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(frames));
    EXPECT_EQ(seen.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 0.9f) << "the loading screen showed a full bar before the swap";
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0.0f && p < 0.9f; }), 0)
        << "the navigation bake is work of its own, between the build and the end";

    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(rt.activeScene().name(), "Yard");
    EXPECT_EQ(yard.calls, (std::vector<std::string>{"Awake", "OnEnable"}));
    rt.Step(0.02f);
    EXPECT_EQ(yard.calls.back(), "Start");
    for (std::thread::id t : yard.threads)
        EXPECT_EQ(t, std::this_thread::get_id()) << "hooks run on the main thread only";

    // The mesh baked on the loading thread is the one a load at once bakes.
    ASSERT_TRUE(NavMesh::Get().hasMesh());
    const int polygons = NavMesh::Get().polygonCount();
    EXPECT_TRUE(NavMesh::Get().PathComplete({-4, 0, -4}, {-4, 0, 4}));
    rt.RunFrames(5, 0.02f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(LinesStartingWith("Scene \"Yard\" loaded in "), 1) << "one line, after the first frame";
    rt.LoadSceneNow("Yard");
    EXPECT_EQ(NavMesh::Get().polygonCount(), polygons);
}

TEST_F(SceneLoadTest, HeldBackTheLoadWaitsAtNinetyWithTheOldSceneRunning) {
    op = rt.LoadSceneAsync("Yard");
    op->allowSceneActivation = false;
    rt.RunFrames(10, 0.02f);
    EXPECT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(rt.activeScene().name(), "Menu");
    EXPECT_TRUE(yard.calls.empty());

    op->allowSceneActivation = true;
    rt.Step(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(seen.size(), 11u) << "the old scene ran the frame that ended with the swap";
    EXPECT_EQ(rt.activeScene().name(), "Yard");
}

TEST_F(SceneLoadTest, LoadsAskedForDuringALoadRunAfterItInOrder) {
    auto first = rt.LoadSceneAsync("Yard");
    auto second = rt.LoadSceneAsync("Menu2");
    std::vector<std::string> order;
    first->completed.AddListener([&] {
        order.push_back("Yard:" + rt.activeScene().name());
        EXPECT_FALSE(second->isDone);
    });
    second->completed.AddListener([&] { order.push_back("Menu2:" + rt.activeScene().name()); });
    // One held at 0.9 holds up the one behind it.
    first->allowSceneActivation = false;
    rt.RunFrames(10, 0.02f);
    EXPECT_EQ(second->progress, 0.0f);
    first->allowSceneActivation = true;
    for (int i = 0; i < 20 && !second->isDone; ++i)
        rt.Step(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"Yard:Yard", "Menu2:Menu2"}));
    EXPECT_EQ(yard.calls, (std::vector<std::string>{"Awake", "OnEnable", "Start", "OnDestroy"}))
        << "the yard ran its frame before the next scene replaced it";
}

TEST_F(SceneLoadTest, ALoadAtTheEndOfTheFrameMeanwhileIsReplacedInTurnWithTheBakeIntact) {
    op = rt.LoadSceneAsync("Yard");
    op->allowSceneActivation = false;
    rt.RunFrames(3, 0.02f);
    rt.LoadScene("Menu2");
    rt.Step(0.02f);
    EXPECT_EQ(rt.activeScene().name(), "Menu2");
    EXPECT_FALSE(NavMesh::Get().hasMesh()) << "the menu has nothing to walk on";
    op->allowSceneActivation = true;
    rt.Step(0.02f);
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(rt.activeScene().name(), "Yard");
    EXPECT_TRUE(NavMesh::Get().PathComplete({-4, 0, -4}, {-4, 0, 4})) << "the bake made for the yard";
}

TEST_F(SceneLoadTest, UnknownSceneIsDoneAtOnceWithAnErrorLine) {
    auto unknown = rt.LoadSceneAsync("Nowhere");
    EXPECT_TRUE(unknown->isDone);
    EXPECT_TRUE(Debug::CapturedContains("Scene \"Nowhere\" is not registered; the load is ignored"));
    rt.Step(0.02f);
    EXPECT_EQ(rt.activeScene().name(), "Menu");
    EXPECT_FALSE(rt.loadingInBackground());
}

TEST_F(SceneLoadTest, ShutdownDuringALoadDropsTheUnshownSceneWithoutWakingIt) {
    op = rt.LoadSceneAsync("Yard");
    rt.Step(0.02f);  // built, its bake under way
    ASSERT_GT(op->progress, 0.0f);
    rt.Shutdown();
    EXPECT_TRUE(yard.calls.empty()) << "never woken, so no OnDestroy either";
    EXPECT_FALSE(op->isDone);
}

}  // namespace
