// The runtime's frame rules, lifetimes, weak references, routines and timed calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"

namespace {

// One list shared by all recorders, so the order of calls across different objects can be
// compared. Being a function-local static, it is built on first use and lasts longer than any one
// test's Runtime.
std::vector<std::string>& Trace() {
    static std::vector<std::string> t;
    return t;
}

// Writes "id.Callback" to the trace for each callback it receives. The onUpdate hook lets a test
// act in the middle of the Update phase, after the recorder's own line has been written.
class Recorder : public Behaviour {
public:
    std::string id;
    void Awake() override { Trace().push_back(id + ".Awake"); }
    void OnEnable() override { Trace().push_back(id + ".OnEnable"); }
    void Start() override { Trace().push_back(id + ".Start"); }
    void Update() override {
        Trace().push_back(id + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Trace().push_back(id + ".LateUpdate"); }
    void OnDisable() override { Trace().push_back(id + ".OnDisable"); }
    void OnDestroy() override { Trace().push_back(id + ".OnDestroy"); }
    std::function<void(Recorder&)> onUpdate;
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { Trace().clear(); }
    // The batch holds back Awake until the lambda returns, by which time the id is set. Without it
    // the first lines would be recorded under an empty id.
    Recorder& Make(const std::string& id, Transform* parent = nullptr) {
        GameObject& o = rt.CreateObject(id, parent);
        Recorder* r = nullptr;
        rt.CreationBatch([&] {
            r = &o.AddComponent<Recorder>();
            r->id = id;
        });
        return *r;
    }
    // Returns the trace and leaves it empty, so each check sees only what happened since the last
    // one.
    std::vector<std::string> Take() { return std::exchange(Trace(), {}); }
    Runtime rt;
};

TEST_F(RuntimeTest, FrameOrderStartsBeforeFirstUpdateAndDestroysAtEndOfFrame) {
    Recorder& a = Make("a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    rt.Step(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));

    // Destroyed during Update: still gets its LateUpdate this frame, gone at the end of the frame.
    Ref<Recorder> ref(a);
    a.onUpdate = [](Recorder& self) { Destroy(self.gameObject()); };
    rt.Step(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
    rt.Step(0.02f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(RuntimeTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    Recorder& a = Make("a");
    rt.Step(0.02f);
    Take();
    a.onUpdate = [this](Recorder& self) {
        self.onUpdate = nullptr;
        Make("b");
    };
    rt.Step(0.02f);
    // "b" wakes inside a's Update, as soon as its creation batch ends, but gets no Start, Update
    // or LateUpdate in this frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    rt.Step(0.02f);
    // Start runs ahead of the whole Update phase, so b.Start comes even before the Update of the
    // older "a".
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(RuntimeTest, ChildrenAreDestroyedBeforeParentsAndHidingDisables) {
    Recorder& parent = Make("p");
    Make("c", &parent.transform());
    rt.Step(0.02f);
    Take();

    // Hiding takes effect inside the call, without waiting for a step, and goes from parent to
    // child.
    parent.gameObject().SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    rt.Step(0.02f);
    EXPECT_TRUE(Take().empty()) << "hidden objects get no Update";

    parent.gameObject().SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));

    Destroy(parent.gameObject());
    rt.Step(0.02f);
    // Destruction waits for the end of the frame, so both objects still get their Update and
    // LateUpdate. Then the order turns round, child before parent, and both are disabled before
    // either is destroyed.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate",
                                                "c.OnDisable", "p.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
}

TEST_F(RuntimeTest, ObjectBuiltHiddenWakesWhenFirstShown) {
    GameObject& o = rt.CreateObject("h");
    o.SetActive(false);
    // No creation batch is needed here: a component on a hidden object doesn't wake when added, so
    // the id can be set afterwards.
    Recorder& r = o.AddComponent<Recorder>();
    r.id = "h";
    EXPECT_TRUE(Take().empty());
    o.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
}

TEST_F(RuntimeTest, DelayedDestroyWaitsGameTime) {
    Recorder& a = Make("a");
    Ref<GameObject> obj(a.gameObject());
    Destroy(a.gameObject(), 1.0f);
    rt.RunFrames(40, 0.02f);  // 0.8 s
    EXPECT_TRUE(obj);
    // 55 frames of 0.02 s make 1.1 s, which is past the delay of 1 s.
    rt.RunFrames(15, 0.02f);
    EXPECT_FALSE(obj);
}

class Faulty : public Behaviour {
public:
    Ref<Recorder> target;
    int updates = 0;
    void Update() override {
        // Counted before the access that may throw, so the total includes frames in which Update
        // failed.
        ++updates;
        target->id = "touched";  // throws once the target is gone
    }
};

TEST_F(RuntimeTest, MissingReferenceIsLoggedAndTheFrameGoesOn) {
    Recorder& victim = Make("victim");
    GameObject& o = rt.CreateObject("Faulty");
    Faulty& f = o.AddComponent<Faulty>();
    f.target = victim;
    Recorder& after = Make("after");
    rt.Step(0.02f);
    EXPECT_EQ(victim.id, "touched");

    Destroy(victim.gameObject());
    // The victim goes only at the end of this frame, so Update may or may not be the last to see
    // it alive, but the reference is empty once Step returns.
    rt.Step(0.02f);
    EXPECT_FALSE(f.target);
    EXPECT_THROW((void)f.target->id, MissingReference);
    // Discards the earlier frames, so the check at the end can only be met by an Update from the
    // frame that threw.
    Take();
    rt.Step(0.02f);
    EXPECT_EQ(f.updates, 3);
    EXPECT_TRUE(Debug::CapturedContains("Exception in Faulty", true));
    // The behaviour after the faulty one still ran.
    auto t = Take();
    EXPECT_NE(std::find(t.begin(), t.end(), after.id + ".Update"), t.end());
}

// Holds one routine for each kind of wait. A time of -1 means the routine hasn't resumed yet, and
// `steps` shows how far the counting ones got.
class Waiter : public Behaviour {
public:
    double resumedAtReal = -1, resumedAtGame = -1;
    int steps = 0;
    Routine GameWait(double s) {
        co_await WaitSeconds{s};
        resumedAtReal = Time::realtimeSinceStartup();
        resumedAtGame = Time::timeAsDouble();
    }
    Routine RealWait(double s) {
        co_await WaitSecondsRealtime{s};
        resumedAtReal = Time::realtimeSinceStartup();
    }
    Routine Counting() {
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine Inner() {
        co_await WaitSeconds{0.5};
        ++steps;
    }
    Routine Outer() {
        // Waits until the nested routine has run to its end. A full run adds 1 + 1 + 1 + 10 = 13
        // to `steps`.
        co_await Inner();
        ++steps;
        co_await Inner();
        steps += 10;
    }
    Routine Throwing() {
        co_await NextFrame{};
        throw std::runtime_error("broken routine");
    }
};

TEST_F(RuntimeTest, GameTimeWaitStretchesWithTimeScaleRealTimeWaitDoesNot) {
    GameObject& o = rt.CreateObject("w");
    Waiter& w = o.AddComponent<Waiter>();
    // At this scale 2 s of game time take 20,000 s of real time, or 200,000 steps of 0.1 s. The
    // first run stops 1,000 steps short of that, the second goes past it.
    rt.timeScale = 0.0001f;
    w.StartCoroutine(w.GameWait(2.0));
    rt.RunFrames(199000, 0.1f);  // 19,900 s real, 1.99 s game
    EXPECT_LT(w.resumedAtReal, 0);
    rt.RunFrames(2000, 0.1f);
    EXPECT_NEAR(w.resumedAtReal, 20000.0, 0.2);
    EXPECT_GE(w.resumedAtGame, 2.0);

    GameObject& o2 = rt.CreateObject("w2");
    Waiter& r = o2.AddComponent<Waiter>();
    // Real time already stands at about 20,100 s after the steps above, so the wait has to be
    // measured from here.
    const double start = rt.realtime;
    r.StartCoroutine(r.RealWait(3.0));
    rt.RunFrames(40, 0.1f);
    // The time scale is still 0.0001, so 40 steps are only 0.0004 s of game time and a wait on the
    // game clock couldn't end. A wait resumes on a step, hence the tolerance of just over one 0.1
    // s step.
    EXPECT_NEAR(r.resumedAtReal - start, 3.0, 0.11);
}

TEST_F(RuntimeTest, RoutinesEndWhenStoppedHiddenOrDestroyed) {
    GameObject& o = rt.CreateObject("w");
    Waiter& w = o.AddComponent<Waiter>();
    w.StartCoroutine(w.Counting());
    EXPECT_EQ(w.steps, 1) << "a routine runs at once up to its first wait";
    rt.RunFrames(3, 0.02f);
    EXPECT_EQ(w.steps, 4);

    o.SetActive(false);
    o.SetActive(true);
    rt.RunFrames(3, 0.02f);
    EXPECT_EQ(w.steps, 4) << "hiding the object ends its routines";

    w.StartCoroutine(w.Counting());
    w.StopAllCoroutines();
    rt.RunFrames(2, 0.02f);
    // The new routine added 1 when it started, up to its first wait, and was stopped before a
    // frame could resume it: 4 + 1 = 5.
    EXPECT_EQ(w.steps, 5);

    w.StartCoroutine(w.Counting());
    // The object is destroyed while its routine is still waiting; the scene must end up empty all
    // the same.
    Destroy(o);
    rt.RunFrames(3, 0.02f);
    EXPECT_EQ(rt.activeScene().objects().size(), 0u);
}

TEST_F(RuntimeTest, NestedRoutinesAndEscapingExceptions) {
    GameObject& o = rt.CreateObject("w");
    Waiter& w = o.AddComponent<Waiter>();
    w.StartCoroutine(w.Outer());
    rt.RunGameSeconds(0.45, 0.02f);
    EXPECT_EQ(w.steps, 0);
    rt.RunGameSeconds(0.1, 0.02f);
    // At 0.55 s the first Inner has ended and Outer has gone on to its second: 1 + 1 = 2. That one
    // ends near 1.0 s, so by 1.15 s the last 1 + 10 are added.
    EXPECT_EQ(w.steps, 2);
    rt.RunGameSeconds(0.6, 0.02f);
    EXPECT_EQ(w.steps, 13);

    w.StartCoroutine(w.Throwing());
    // The throw comes when a frame resumes the routine, so no caller in this test could catch it.
    // The runtime logs it and the step returns normally.
    rt.RunFrames(2, 0.02f);
    EXPECT_TRUE(Debug::CapturedContains("broken routine", true));
}

class Timed : public Behaviour {
public:
    int once = 0, repeats = 0;
    void Once() { ++once; }
    void Repeat() { ++repeats; }
};

TEST_F(RuntimeTest, InvokeAndInvokeRepeatingRunInGameTimeAndCancel) {
    GameObject& o = rt.CreateObject("t");
    Timed& t = o.AddComponent<Timed>();
    t.Invoke(&Timed::Once, 1.0f);
    t.InvokeRepeating(&Timed::Repeat, 0.5f, 1.0f);
    EXPECT_TRUE(t.IsInvoking(&Timed::Once));
    rt.RunGameSeconds(2.6, 0.02f);  // repeats at 0.5, 1.5, 2.5
    EXPECT_EQ(t.once, 1);
    EXPECT_EQ(t.repeats, 3);
    // A single call is no longer pending once it has fired.
    EXPECT_FALSE(t.IsInvoking(&Timed::Once));
    t.CancelInvoke(&Timed::Repeat);
    rt.RunGameSeconds(2.0, 0.02f);
    EXPECT_EQ(t.repeats, 3);
}

TEST_F(RuntimeTest, TemplatesInstantiateNamedCloneAndFindSkipsHidden) {
    Template tpl{"Car", [](Scene& s) -> GameObject& {
                     GameObject& root = s.CreateObject("Car");
                     root.tag = "Car";
                     // The id is set after the component is added, yet the trace below says
                     // "car.Awake": Instantiate wakes the new objects only when this build
                     // function has returned.
                     auto& r = root.AddComponent<Recorder>();
                     r.id = "car";
                     s.CreateObject("Wheel", &root.transform());
                     return root;
                 }};
    GameObject& car = Instantiate(tpl, {1, 2, 3}, Transform::Euler({0, 90, 0}));
    EXPECT_EQ(car.name, "Car(Clone)");
    EXPECT_EQ(Take(), (std::vector<std::string>{"car.Awake", "car.OnEnable"}));
    EXPECT_EQ(GameObject::FindWithTag("Car"), &car);
    // The wheel has no offset of its own and a turn about Y leaves heights alone, so it sits at
    // the root's height of 2.
    EXPECT_NEAR(car.transform().GetChild(0)->position().y, 2.0f, 1e-5f);
    car.SetActive(false);
    EXPECT_EQ(GameObject::Find("Car(Clone)"), nullptr);
}

TEST_F(RuntimeTest, SceneLoadsReplaceTheSceneAndKeepPersistentObjects) {
    int builds = 0;
    rt.RegisterScene("One", [&](Scene& s) {
        ++builds;
        s.CreateObject("InOne");
    });
    rt.RegisterScene("Two", [&](Scene& s) { s.CreateObject("InTwo"); });
    rt.LoadSceneNow("One");
    GameObject& keeper = rt.CreateObject("Keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> keep(keeper);
    Ref<GameObject> inOne(GameObject::Find("InOne"));

    auto op = rt.LoadSceneAsync("Two");
    // Holds the finished load back: progress stops at 0.9 and scene "One" stays active until the
    // flag is set again.
    op->allowSceneActivation = false;
    rt.RunFrames(20, 0.02f);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(rt.activeScene().name(), "One");
    bool completed = false;
    op->completed.AddListener([&] { completed = true; });
    op->allowSceneActivation = true;
    rt.Step(0.02f);
    EXPECT_TRUE(op->isDone && completed);
    EXPECT_EQ(rt.activeScene().name(), "Two");
    // The old scene's object is gone and its reference reads as empty, while the object marked as
    // persistent lives on in the new scene.
    EXPECT_FALSE(inOne);
    EXPECT_TRUE(keep);
    EXPECT_NE(GameObject::Find("InTwo"), nullptr);

    rt.LoadScene("Nowhere");
    EXPECT_TRUE(Debug::CapturedContains("Scene \"Nowhere\" is not registered; the load is ignored"));
}

TEST(TransformTest, EulerConventionsAndHierarchy) {
    Runtime rt;
    // Yaw +90 turns forward (+Z) to +X; pitch +90 turns it down.
    auto fwd = [](glm::vec3 e) { return Transform::Euler(e) * glm::vec3(0, 0, 1); };
    EXPECT_NEAR(fwd({0, 90, 0}).x, 1.0f, 1e-5f);
    EXPECT_NEAR(fwd({90, 0, 0}).y, -1.0f, 1e-5f);
    // Z applies first, then X, then Y, and the angles come back the same.
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 181, 5), glm::vec3(0, 270, 45)}) {
        glm::vec3 back = Transform::ToEuler(Transform::Euler(e));
        glm::quat a = Transform::Euler(e), b = Transform::Euler(back);
        // A rotation has several sets of angles, and a quaternion and its negative mean the same
        // turn. So the rotations are compared, by the absolute dot product, and not the angles.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    GameObject& parent = rt.CreateObject("P");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    GameObject& child = rt.CreateObject("C");
    child.transform().SetPosition({10, 0, 5});
    child.transform().SetParent(&parent.transform());
    EXPECT_NEAR(child.transform().position().z, 5.0f, 1e-4f);
    // SetParent keeps the world position and works out the local one. The child is 5 along world
    // +Z from the parent; a yaw of 90 turns the parent's local -X to world +Z, so the offset
    // becomes -5 on X.
    EXPECT_NEAR(child.transform().localPosition.value().x, -5.0f, 1e-4f);
    // The target lies straight along world +Z from the child, so forward must come out as +Z in
    // world space despite the parent's turn.
    child.transform().LookAt(glm::vec3(10, 0, 100));
    EXPECT_NEAR(child.transform().forward().z, 1.0f, 1e-5f);
    EXPECT_EQ(parent.transform().Find("C"), &child.transform());
}

}  // namespace

namespace {

// A listener that reads only the position when told hears of every later move, for a root as much as
// for a child.
TEST(TransformListenerTest, ReadingThePositionKeepsTheNextMoveHeard) {
    Runtime rt;
    struct Watcher : TransformListener {
        Transform* t = nullptr;
        int told = 0;
        void TransformMoved() override {
            // Counted before the read, so `told` is the number of moves heard, whatever the read
            // does.
            ++told;
            (void)t->position();
        }
        void HierarchyChanged() override {}
    };
    GameObject& root = CreateGameObject("Root");
    GameObject& child = CreateGameObject("Child", &root.transform());
    for (Transform* t : {&root.transform(), &child.transform()}) {
        Watcher w;
        w.t = t;
        (void)t->position();
        t->AddListener(&w);
        for (int i = 1; i <= 3; ++i) {
            t->localPosition = glm::vec3(static_cast<float>(i), 0.0f, 0.0f);
            // Checked after each move, not just at the end, so a notice that is lost or sent twice
            // shows up at the move that caused it.
            EXPECT_EQ(w.told, i) << t->gameObject().name;
        }
        // The watcher lives only for this pass of the loop, so it must be taken off before the
        // transform is left with a dangling pointer.
        t->RemoveListener(&w);
    }
}

}  // namespace
