#pragma once
// The runtime: owns the loaded scenes and drives the frame. One Runtime is current at a time (the
// program's, or a test's); the static facades (Time, Input, SceneManager, Destroy, Instantiate...)
// reach it through Runtime::Current().
//
// The frame, in this order:
//   1. the real time (unclamped step), the input snapshot (Input.h), then every service's FrameStart
//      with the real time (the advert provider delivers its events and completions here); then the
//      game clock: unscaled step (clamped to 1/10 s), scaled step = unscaled x time scale, frame
//      count + 1
//   2. (the input snapshot of step 1)
//   3. physics at a fixed 50 Hz of scaled time: FixedUpdate, then the services' fixed step (bodies,
//      character moves, buffered trigger enter/stay/exit)
//   4. Start for behaviours enabled since the last frame
//   5. Update
//   6. due Invoke/InvokeRepeating calls, then routines whose wait is over
//   7. services after update, in this order, so that a walking customer moves this frame at this
//      frame's animation speed and its hands meet their targets where it ends up:
//        a. animation (every service's Animate): animators pose their transforms and deliver root
//           motion through OnAnimatorMove, where the customers hand it to their agents as velocity
//        b. every service's AfterUpdate, in creation order: the navigation crowd moves the agents,
//           tweens ease rotations and positions, hand IK pulls the hands onto their targets, path
//           followers move along their paths
//   8. LateUpdate, then the services' late step (camera brain)
//   9. render (the front end, through its service)
//  10. end of frame: due delayed destroys and pending destroys (children first: OnDisable then
//      OnDestroy), then a pending scene load, else the next step of the first background load
//
// While the application is paused (SetApplicationPause(true): a full-screen advert on screen, the
// window minimised; also when a FrameStart pauses it) no game phase runs: a frame adds its step to the
// real time only, runs the services' FrameStart and Render, and nothing else (the game clock and the
// frame count stand; physics, behaviours, invokes, routines, services' steps, destroys and loads
// wait). Routines waiting on real time see the time
// that passed once the application resumes.
//
// Scene loads. LoadScene replaces the active scene at the end of the frame; LoadSceneNow at once
// (start-up, tests). LoadSceneAsync keeps the old scene active and running frames (its loading screen
// draws) while the new one is made, one step per end of frame, so a load always takes the same frames:
//   a. the builder makes the new scene's objects into a scene of their own, not yet shown: behaviours
//      are created but not woken, nothing joins a service, nothing of it is found or drawn; then every
//      service may hand back work for it (PrepareScene: the navigation bake), which starts on the
//      runtime's loading thread (BackgroundJob.h);
//   b. that work is waited for (it has had a whole frame) and progress reaches 0.9;
//   c. once allowSceneActivation is set: the old scene is unloaded, the new one takes its place, the
//      services see it (SceneLoaded), its behaviours wake (Awake, OnEnable; Start next frame), all on
//      the main thread; progress 1, isDone, completed raised once.
// Background loads run one after the other in the order they were asked for (each replaces the scene
// before it); one held at 0.9 by allowSceneActivation holds up those behind it. A LoadScene or
// LoadSceneNow meanwhile replaces the active scene as usual and the background load replaces that.
// Every load, once its scene has run its first frame, writes a diagnostic line:
//   Scene "Gameplay" loaded in 62 ms over 4 frames (longest frame 31 ms)
// in real time on a steady clock, from the call to the end of the scene's first frame; "longest
// frame" is the longest time between two frame ends in that span (the first counted from the call).
//
// Services: the runtime owns every engine service. They are made in its constructor in this order,
// reached typed (`runtime.Get<NavMesh>()`), and destroyed with it in reverse order, after every scene
// is gone (so no component outlives the service it is registered with):
//   physics     PhysicsWorld     fixed step (phase 3); ray casts and sweeps on demand
//   navigation  NavMesh          bakes when a scene has loaded (before its first frame; for a
//                                background load on the loading thread, before the swap); moves
//                                the crowd after the routines (phase 7)
//   tweens      TweenRunner      eases rotations and positions after the crowd has moved (phase 7b)
//   animation   AnimatorSystem   animators before the crowd moves (7a), hand IK after the tweens
//                                (7b); keeps the animation files it has read
//   paths       PathSystem       moves the running path followers (phase 7b, after hand IK)
//   cameras     CameraSystem     runs the camera brains after LateUpdate (phase 8)
//   audio       AudioSystem      the device the audio sources play on (null until a front end
//                                installs its own)
//   network     NetworkReachability  whether the network can be reached (device/Device.h)
//   browser     WebOpener        opens web addresses (logs them, headless)
//   adverts     SimAdProvider    the advert SDK (AdService, platform/ads/): idle until initialised;
//                                delivers its events at FrameStart (phase 2), also while paused
//   consent     AdNetworkConsent the mediated advert networks' consent setters (logged, then handed
//                                to the advert SDK)
// The render and UI models are the runtime's per-type registries (registry<MeshRenderer>() ...); the
// front end's window joins as an outside service (AddService) and draws in phase 9. Each hook runs
// the services in creation order, then the outside ones in the order they were added. Two runtimes
// made one after the other share nothing: each has its own services and registries.
// Structural changes made during a phase never invalidate its iteration: objects created during a
// phase join from the next phase that has not begun for them (Update/LateUpdate only once started),
// destroyed ones are skipped.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

class BackgroundJob;

// An engine facility living beside the behaviours (physics, navigation, tweens, cameras, renderer).
// Each hook is called at its place in the frame; all are optional.
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
    // At the start of every frame, after the input snapshot, also while the application is paused;
    // `realtime` is Runtime::realtime.
    virtual void FrameStart(double /*realtime*/) {}
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    virtual void Animate(float /*deltaTime*/) {}
    virtual void AfterUpdate(float /*deltaTime*/) {}
    virtual void AfterLateUpdate(float /*deltaTime*/) {}
    virtual void Render() {}
    virtual void SceneLoaded(Scene& /*scene*/) {}
    virtual void SceneUnloading(Scene& /*scene*/) {}
    // A scene built by a background load and not yet shown (its behaviours not woken). The service may
    // read it now and hand back work that runs on the loading thread while frames go on: work that
    // touches nothing but what it owns (no scene, no runtime, no log). SceneLoaded follows, on the main
    // thread, once the work has run; SceneUnloading instead when the scene is dropped unshown.
    virtual std::function<void()> PrepareScene(Scene& /*scene*/) { return {}; }
};

// A named factory that builds an object tree; Instantiate makes a copy of it in the active scene.
struct Template {
    std::string name;
    std::function<GameObject&(Scene&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// The handle of a scene load in progress.
class AsyncOperation {
public:
    // 0 .. 0.9 while loading, by the share of the load's work done; 1 when done. Never falls.
    float progress = 0.0f;
    bool isDone = false;
    // While false the load stops at 0.9 and the old scene stays (as a loading screen waits).
    bool allowSceneActivation = true;
    // Raised once, when the new scene has replaced the old one and its behaviours have woken.
    Event<> completed;

private:
    friend class Runtime;
    std::string sceneName;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // ---- scenes
    using SceneBuilder = std::function<void(Scene&)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    std::vector<std::string> SceneNames() const;
    // Replaces the active scene at the end of this frame.
    void LoadScene(std::string_view name);
    // Loads in the background over the next frames (see the top of this file). An unknown scene gives
    // an operation that is done at once, with an error line.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Whether a background load is asked for or under way.
    bool loadingInBackground() const { return !asyncLoads_.empty(); }
    // Replaces the active scene at once (start-up, tests); not to be called from inside a frame.
    void LoadSceneNow(std::string_view name);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }

    // ---- the frame
    void Step(float unscaledDeltaTime);
    // Runs frames of a fixed step until `count` frames have passed.
    void RunFrames(long long count, float step);
    // Runs frames of a fixed step until `gameSeconds` of game time have passed (or a quit or shutdown).
    void RunGameSeconds(double gameSeconds, float step);
    bool inFrame() const { return inFrame_; }

    // ---- time (read through Time.h)
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double realtime = 0.0;
    float timeScale = 1.0f;
    long long frameCount = 0;
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxDeltaTime = 0.1f;

    InputState input;

    // ---- services
    // A service the runtime owns (see the list at the top). Asserts that it exists.
    template <class T>
    T& Get() {
        T* s = Find<T>();
        if (!s) throw MissingReference("no such runtime service");
        return *s;
    }
    // For benchmarks: while set, Step adds the seconds each service spends in each of its frame phases
    // to `seconds[i]`, i the service's place in the creation order (ServiceIndex). Off (null) in the game.
    struct ServiceTimes {
        std::vector<double> seconds;
    };
    ServiceTimes* serviceTimes = nullptr;
    template <class T>
    int ServiceIndex() {
        T* s = Find<T>();
        for (std::size_t i = 0; i < services_.size(); ++i)
            if (services_[i] == s) return static_cast<int>(i);
        return -1;
    }

    template <class T>
    T* Find() {
        const auto i = static_cast<std::size_t>(TypeIndexOf<T>());
        return i < byType_.size() ? static_cast<T*>(byType_[i]) : nullptr;
    }
    // The list of shown, enabled components of a type (Registry.h).
    template <class T>
    Registry<T>& registry() {
        const auto i = static_cast<std::size_t>(TypeIndexOf<T>());
        if (i >= registries_.size()) registries_.resize(i + 1);
        if (!registries_[i]) registries_[i] = std::make_unique<Registry<T>>();
        return static_cast<Registry<T>&>(*registries_[i]);
    }
    // An outside service that is not the runtime's to own (the front end's window): it takes part in
    // the frame after the owned ones until removed.
    void AddService(RuntimeService* service);
    void RemoveService(RuntimeService* service);

    // ---- application events
    void SetApplicationFocus(bool focused);
    void SetApplicationPause(bool paused);
    bool focused() const { return focused_; }
    bool applicationPaused() const { return applicationPaused_; }
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Destroys every scene (OnDisable/OnDestroy run, so behaviours can save) and flushes preferences.
    void Shutdown();
    // After Shutdown no frame runs (Step returns at once).
    bool shutDown() const { return shutDown_; }

    // ---- object lifetime (used by the free functions below)
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    void Destroy(GameObject& object, float delay = 0.0f);
    void Destroy(Component& component);
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    GameObject& Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    // Under `parent` (or at the root), keeping the template's own local pose.
    GameObject& Instantiate(const Template& tpl, Transform* parent);
    void DontDestroyOnLoad(GameObject& object);

    // Runs `build` as a creation batch: behaviours added meanwhile wake (Awake, OnEnable) when it ends,
    // after `afterBuild` (where services such as the navigation bake see the finished scene).
    void CreationBatch(const std::function<void()>& build, const std::function<void()>& afterBuild = {});

    // Every loaded scene, persistent one last.
    std::vector<Scene*> loadedScenes();

    // Calls a hook, logging anything that escapes it with the object's name (the frame goes on).
    template <class F>
    void SafeCall(Behaviour& b, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportHookException(b, hook, e.what());
        } catch (...) {
            ReportHookException(b, hook, "unknown exception");
        }
    }
    void ReportHookException(Behaviour& b, const char* hook, const char* what);

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;

    struct Invocation {
        Ref<Behaviour> owner;
        std::function<void()> call;
        Behaviour::MethodKey key;
        double due;
        float period;  // < 0: once
        std::string label;
        bool cancelled = false;
    };
    struct RunningRoutine {
        Ref<Behaviour> owner;
        Routine routine;
        RoutineId id;
        bool stopped = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };

    // hooks of GameObject / Behaviour
    void Attached(GameObject& object, Behaviour& behaviour);
    void ActivationChanged(GameObject& object, bool nowActive);
    void EnabledChanged(Behaviour& behaviour);
    void Wake(Behaviour& b);
    void Enable(Behaviour& b);
    void Disable(Behaviour& b);
    void QueueStart(Behaviour& b);
    RoutineId StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(Behaviour& owner, RoutineId id);
    void StopRoutines(Behaviour& owner);
    void ScheduleInvoke(Behaviour& owner, std::function<void()> call, Behaviour::MethodKey key, float delay,
                        float period, std::string label);
    void CancelInvokes(Behaviour& owner, const Behaviour::MethodKey* key);
    bool IsInvoking(const Behaviour& owner, const Behaviour::MethodKey* key) const;
    void MoveToScene(GameObject& object, Scene& target);

    void RunStarts();
    void RunUpdateList(std::vector<Ref<Behaviour>>& list, void (Behaviour::*hook)(), const char* name);
    void RunInvokes();
    void RunRoutines();
    void EndOfFrame();
    void EndOfFrameDestroys();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void UnloadScene(Scene& scene);
    void PerformLoad(const std::string& name);
    // Runs `build` as a creation batch whose behaviours do not wake: they are handed back, for WakeBatch.
    std::vector<Ref<Behaviour>> DeferredBatch(const std::function<void()>& build);
    void WakeBatch(const std::vector<Ref<Behaviour>>& batch);

    // A background load (see the top of this file) and the clock of a load, for its log line.
    struct LoadClock;
    struct BackgroundLoad;
    std::shared_ptr<LoadClock> StartClock(const std::string& scene);
    void SceneShown(const std::shared_ptr<LoadClock>& clock);
    void MarkFrameEnd();
    void AdvanceBackgroundLoad();
    void BuildStaged(BackgroundLoad& load);
    void ActivateStaged(BackgroundLoad& load);
    void DropBackgroundLoads();
    void Compact();
    void Register(Behaviour& b);

    template <class T, class... Args>
    T& Own(Args&&... args) {
        auto service = std::make_unique<T>(std::forward<Args>(args)...);
        T& s = *service;
        const auto i = static_cast<std::size_t>(TypeIndexOf<T>());
        if (i >= byType_.size()) byType_.resize(i + 1, nullptr);
        byType_[i] = &s;
        owned_.push_back(std::move(service));
        services_.push_back(&s);
        return s;
    }
    // Makes the service `s` reachable also as its base Base (Get<AdService>()).
    template <class Base, class T>
    void Alias(T& s) {
        const auto i = static_cast<std::size_t>(TypeIndexOf<Base>());
        if (i >= byType_.size()) byType_.resize(i + 1, nullptr);
        byType_[i] = static_cast<Base*>(&s);
    }

    // Declared first, so they are freed last; ~Runtime frees the services explicitly in reverse order.
    std::vector<std::unique_ptr<RegistryBase>> registries_;
    std::vector<std::unique_ptr<RuntimeService>> owned_;
    std::vector<RuntimeService*> byType_;  // by TypeIndexOf

    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingLoad_;
    std::shared_ptr<LoadClock> pendingLoadClock_;
    std::deque<std::unique_ptr<BackgroundLoad>> asyncLoads_;
    std::vector<std::shared_ptr<LoadClock>> loadClocks_;
    std::unique_ptr<BackgroundJob> loader_;  // the loading thread, made with the first background load

    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<Behaviour>> updateList_;
    std::vector<Ref<Behaviour>> lateUpdateList_;
    std::vector<Ref<Behaviour>> fixedUpdateList_;
    std::vector<Ref<Behaviour>> focusList_;
    std::vector<Invocation> invokes_;
    std::vector<Invocation> addedInvokes_;  // scheduled during the invoke phase
    std::vector<RunningRoutine> routines_;
    std::vector<RunningRoutine> addedRoutines_;  // started during the routine phase
    RoutineId lastRoutineId_ = 0;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<RuntimeService*> services_;

    // Lists lent to the structural walks (activation, destroy) for one call and taken back after it,
    // so a walk reuses the storage of the last one; a walk started inside another gets a list of its
    // own.
    template <class T>
    class ScratchLists {
    public:
        class Lease {
        public:
            Lease(ScratchLists& pool, std::vector<T>& list) : pool_(pool), list_(list) {}
            Lease(const Lease&) = delete;
            Lease& operator=(const Lease&) = delete;
            ~Lease() {
                list_.clear();
                pool_.free_.push_back(&list_);
            }
            std::vector<T>& operator*() const { return list_; }
            std::vector<T>* operator->() const { return &list_; }

        private:
            ScratchLists& pool_;
            std::vector<T>& list_;
        };
        Lease Borrow() {
            if (free_.empty()) {
                all_.push_back(std::make_unique<std::vector<T>>());
                free_.push_back(all_.back().get());
            }
            std::vector<T>* list = free_.back();
            free_.pop_back();
            return Lease(*this, *list);
        }

    private:
        std::vector<std::unique_ptr<std::vector<T>>> all_;
        std::vector<std::vector<T>*> free_;
    };
    ScratchLists<GameObject*> scratchObjects_;
    ScratchLists<Ref<GameObject>> scratchRefs_;
    ScratchLists<Ref<Behaviour>> scratchBehaviours_;
    // The behaviours of an object into `out`, copied so that hooks adding components do not disturb
    // the walk.
    static void BehavioursOf(GameObject& o, std::vector<Ref<Behaviour>>& out);

    int buildDepth_ = 0;
    std::vector<std::vector<Ref<Behaviour>>> batches_;
    bool inFrame_ = false;
    bool inRoutinePhase_ = false;
    bool inInvokePhase_ = false;
    bool needsCompact_ = false;
    double fixedAccumulator_ = 0.0;
    bool focused_ = true;
    bool applicationPaused_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    Runtime* previous_ = nullptr;
};

template <class T>
void Registered<T>::Join() {
    if (runtime_) return;
    runtime_ = &Runtime::Current();
    self_ = static_cast<T*>(this);
    runtime_->registry<T>().Add(self_);
}

template <class T>
void Registered<T>::Leave() {
    if (!runtime_) return;
    Runtime* rt = runtime_;
    runtime_ = nullptr;
    rt->registry<T>().Remove(self_);
}

// The engine's object functions, as behaviours call them.
GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
void Destroy(GameObject& object, float delay = 0.0f);
void Destroy(Component& component);
void DestroyImmediate(GameObject& object);
void DestroyImmediate(Component& component);
GameObject& Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
void DontDestroyOnLoad(GameObject& object);

// Under `parent` (or at the root), keeping the template's own local pose.
GameObject& Instantiate(const Template& tpl, Transform* parent);
// Every component of type T on shown objects of the loaded scenes, in creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* s : Runtime::Current().loadedScenes())
        for (auto& o : s->objects())
            if (includeInactive || o->activeInHierarchy())
                for (auto& c : o->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* s : Runtime::Current().loadedScenes())
        for (auto& o : s->objects())
            if (includeInactive || o->activeInHierarchy())
                for (auto& c : o->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}
