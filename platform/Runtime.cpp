/*
 * Drives the game: owns the scenes and services, advances the clocks, and calls the behaviours'
 * hooks in a fixed order each frame. Step runs fixed steps, starts, updates, timed calls,
 * routines, late updates and rendering, with the services' phases in between, and EndOfFrame then
 * carries out the destroys and scene loads that were only queued during the frame. Because a hook
 * may create, hide or destroy objects, lists are walked as Refs, entries are flagged rather than
 * erased, and additions made during the timed-call and routine phases wait in side lists. Runtimes
 * nest: each one remembers the one that was current before it and restores it when it ends, so
 * they have to end in reverse order.
 */
#include "platform/Runtime.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <typeinfo>

#include <fmt/format.h>

#include "platform/BackgroundJob.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/RuntimeLoads.h"
#include "platform/ads/SimAdProvider.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraSystem.h"
#include "platform/device/Device.h"
#include "platform/nav/NavMesh.h"
#include "platform/path/PathSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tween.h"

namespace {
Runtime* g_current = nullptr;

// The name comes from the C++ ABI's demangler, which returns a malloc'ed buffer that has to be
// freed here; when it fails, the mangled name is used.
std::string TypeName(const Behaviour& b) {
    const char* mangled = typeid(b).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return out;
}

// Children before parents, so that no hook sees a parent gone while its child is still there.
void CollectPostOrder(GameObject& o, std::vector<GameObject*>& out) {
    for (Transform* c : o.transform().children())
        CollectPostOrder(c->gameObject(), out);
    out.push_back(&o);
}

// Parents before children, the order in which a shown subtree wakes.
void CollectPreOrder(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children())
        CollectPreOrder(c->gameObject(), out);
}

}  // namespace

// Collects Refs instead of pointers because callers run hooks while walking the result, and a hook
// may destroy a component further down the list.
void Runtime::BehavioursOf(GameObject& o, std::vector<Ref<Behaviour>>& out) {
    out.clear();
    for (auto& c : o.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.emplace_back(b);
}

int type_index_detail::Next() {
    static int next = 0;
    return next++;
}

Runtime::Runtime()
    : active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    previous_ = g_current;
    // Set before the services are created, so that Runtime::Current() already answers with this
    // runtime in their constructors.
    g_current = this;
    // The order matters: it is the order of every hook in the frame (Runtime.h lists their places).
    Own<PhysicsWorld>(*this);
    Own<NavMesh>(*this);
    Own<TweenRunner>(*this);
    Own<AnimatorSystem>(*this);
    Own<PathSystem>(*this);
    Own<CameraSystem>(*this);
    Own<AudioSystem>();
    Own<NetworkReachability>();
    Own<WebOpener>();
    // The alias has to exist before the next line, which looks the service up as AdService.
    Alias<AdService>(Own<SimAdProvider>(*this));
    Own<AdNetworkConsent>(&Get<AdService>());
}

Runtime::~Runtime() {
    // Runs first, while scenes, services and g_current are all still in place for the hooks it
    // triggers.
    Shutdown();
    // Frames of routines go before the scenes, whose objects their locals may still name.
    routines_.clear();
    addedRoutines_.clear();
    invokes_.clear();
    addedInvokes_.clear();
    // Scenes before services, services in reverse order of creation, the lists last.
    active_.reset();
    persistent_.reset();
    services_.clear();
    // Popping one at a time fixes the reverse order; clear() on a vector promises no order of
    // destruction.
    while (!owned_.empty())
        owned_.pop_back();
    byType_.clear();
    registries_.clear();
    // Restored last, so that destructors running above still find this runtime as the current one.
    g_current = previous_;
}

Runtime& Runtime::Current() {
    if (!g_current) throw MissingReference("no runtime is running");
    return *g_current;
}

bool Runtime::HasCurrent() {
    return g_current != nullptr;
}

// ---------------------------------------------------------------- the frame

void Runtime::Step(float step) {
    if (shutDown_) return;
    inFrame_ = true;
    const float raw = std::max(0.0f, step);
    // Real time takes the whole step, while the frame's delta below is capped at kMaxDeltaTime.
    // After a long hitch the game clock therefore advances less than the real one. A negative step
    // counts as 0.
    realtime += raw;
    input.Snapshot();
    for (RuntimeService* s : services_)
        s->FrameStart(realtime);
    if (applicationPaused_) {
        // Paused (also by a FrameStart just now): only the real time goes on (see the top of Runtime.h).
        for (RuntimeService* s : services_)
            s->Render();
        inFrame_ = false;
        return;
    }
    unscaledDeltaTime = std::min(raw, kMaxDeltaTime);
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
    ++frameCount;

    // Each service's phase, timed only for a benchmark that asks.
    auto each = [this](auto&& phase) {
        if (!serviceTimes) {
            for (RuntimeService* s : services_)
                phase(*s);
            return;
        }
        // Only ever grown, and the times are added up, so the totals run over many frames. Entry i
        // belongs to services_[i].
        if (serviceTimes->seconds.size() < services_.size())
            serviceTimes->seconds.resize(services_.size(), 0.0);
        // One clock reading between two services: each one's end is the next one's start.
        auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < services_.size(); ++i) {
            phase(*services_[i]);
            const auto end = std::chrono::steady_clock::now();
            serviceTimes->seconds[i] += std::chrono::duration<double>(end - start).count();
            start = end;
        }
    };
    // Fixed steps use up game time in equal portions and keep the rest for the next frame. With a
    // fixed step of 0.02, say, and a delta of 0.05, two steps run and 0.01 is carried over. At
    // time scale 0 nothing is added, so none run.
    fixedAccumulator_ += deltaTime;
    while (fixedAccumulator_ >= kFixedDeltaTime) {
        fixedAccumulator_ -= kFixedDeltaTime;
        RunUpdateList(fixedUpdateList_, &Behaviour::FixedUpdate, "FixedUpdate");
        each([](RuntimeService& s) { s.FixedStep(kFixedDeltaTime); });
    }

    // Comes before the update list, so a behaviour gets Start and its first Update in the same
    // frame. Its FixedUpdate can come no earlier than the next frame, because the fixed steps of
    // this one are already done.
    RunStarts();
    RunUpdateList(updateList_, &Behaviour::Update, "Update");
    RunInvokes();
    RunRoutines();
    each([this](RuntimeService& s) { s.Animate(deltaTime); });
    each([this](RuntimeService& s) { s.AfterUpdate(deltaTime); });
    RunUpdateList(lateUpdateList_, &Behaviour::LateUpdate, "LateUpdate");
    each([this](RuntimeService& s) { s.AfterLateUpdate(deltaTime); });
    each([](RuntimeService& s) { s.Render(); });
    EndOfFrame();
    inFrame_ = false;
    MarkFrameEnd();
}

void Runtime::RunFrames(long long count, float step) {
    for (long long i = 0; i < count && !quitRequested_; ++i)
        Step(step);
}

void Runtime::RunGameSeconds(double gameSeconds, float step) {
    const double end = time + gameSeconds;
    while (time < end && !quitRequested_ && !shutDown_ && step > 0.0f)
        Step(step);
}

void Runtime::RunStarts() {
    std::vector<Ref<Behaviour>> due;
    // The queue is swapped out first, so behaviours enabled by a Start below are queued for the
    // next frame instead of growing the list being walked.
    due.swap(pendingStart_);
    for (Ref<Behaviour>& r : due) {
        Behaviour* b = r.get();
        if (!b) continue;
        b->startQueued_ = false;
        if (b->started_ || !b->enabledHookCalled_) continue;  // queued again when next enabled
        // Set before the hook, so that a Start that turns its own behaviour off and on again does
        // not queue a second Start.
        b->started_ = true;
        if (b->hookMask_ & kHookUpdate) updateList_.emplace_back(b);
        if (b->hookMask_ & kHookLateUpdate) lateUpdateList_.emplace_back(b);
        if (b->hookMask_ & kHookFixedUpdate) fixedUpdateList_.emplace_back(b);
        SafeCall(*b, "Start", [b] { b->Start(); });
    }
}

// Calls the hook on the entries present when the phase begins. Dead entries are only flagged for
// Compact, which keeps the indices steady; disabled behaviours keep their place in the list and
// are skipped.
void Runtime::RunUpdateList(std::vector<Ref<Behaviour>>& list, void (Behaviour::*hook)(), const char* name) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i].get();
        if (!b) {
            needsCompact_ = true;
            continue;
        }
        if (!b->enabledHookCalled_) continue;
        SafeCall(*b, name, [b, hook] { (b->*hook)(); });
    }
}

// Makes each due call at most once per frame. While the phase flag is set, ScheduleInvoke puts new
// calls into addedInvokes_, so the vector does not grow and the reference to the running entry
// stays valid.
void Runtime::RunInvokes() {
    inInvokePhase_ = true;
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Invocation& inv = invokes_[i];
        if (inv.cancelled || inv.due > time) continue;
        Behaviour* b = inv.owner.get();
        if (!b) {
            inv.cancelled = true;
            continue;
        }
        const bool shown = b->gameObject().activeInHierarchy();
        if (shown) SafeCall(*b, inv.label.empty() ? "Invoke" : inv.label.c_str(), [&inv] { inv.call(); });
        // A call without a positive period is used up here even if its object was hidden and the
        // call was skipped.
        if (inv.period <= 0.0f) {
            inv.cancelled = true;
        } else {
            // A shown owner moves on by one period only, so missed calls are made up one per
            // frame; a hidden owner skips them. With due 2.0, period 0.5 and time 3.2, the next
            // due time is 2.5 when shown and 3.5 when hidden.
            inv.due += inv.period;
            if (!shown)
                while (inv.due <= time)
                    inv.due += inv.period;
        }
    }
    std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled; });
    for (Invocation& a : addedInvokes_)
        invokes_.push_back(std::move(a));
    addedInvokes_.clear();
    inInvokePhase_ = false;
}

// Steps every routine once, in the order of the list. Hiding the owner ends a routine for good,
// whereas merely disabling the behaviour does not. Routines started meanwhile go to
// addedRoutines_, so the entry being stepped does not move.
void Runtime::RunRoutines() {
    inRoutinePhase_ = true;
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RunningRoutine& r = routines_[i];
        if (r.stopped) continue;
        Behaviour* b = r.owner.get();
        if (!b || !b->gameObject().activeInHierarchy()) {
            r.stopped = true;
            continue;
        }
        // Stays false if the step throws, so a routine that failed is dropped like one that
        // finished.
        bool running = false;
        SafeCall(*b, "routine", [&] { running = r.routine.Step(time, realtime); });
        if (!running) r.stopped = true;
    }
    // Frames are destroyed only here, after the stepping, because a routine may stop itself and a
    // coroutine must not be destroyed while it runs.
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.stopped; });
    for (RunningRoutine& a : addedRoutines_)
        if (!a.stopped) routines_.push_back(std::move(a));
    addedRoutines_.clear();
    inRoutinePhase_ = false;
}

void Runtime::EndOfFrame() {
    for (auto& d : delayedDestroy_) {
        if (d.due <= time) {
            if (GameObject* o = d.object.get()) Destroy(*o);
            // Resetting makes the Ref empty, which is what the erase below looks for. A Ref whose
            // object merely died in the meantime is not empty and stays until its time is due.
            d.object.reset();
        }
    }
    std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return d.object.empty(); });
    EndOfFrameDestroys();

    if (!pendingLoad_.empty()) {
        // Taken out before loading, so that a name set while this load runs is kept for the end of
        // the next frame.
        std::string name = std::exchange(pendingLoad_, {});
        std::shared_ptr<LoadClock> clock = std::move(pendingLoadClock_);
        PerformLoad(name);
        EndOfFrameDestroys();
        SceneShown(clock);
    } else {
        AdvanceBackgroundLoad();  // one scene replaces the active one per frame
    }
    Compact();
}

void Runtime::EndOfFrameDestroys() {
    // Hooks of destroyed objects may destroy more; go on until nothing is left.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Ref<GameObject>> objects;
        objects.swap(pendingDestroy_);
        for (auto& r : objects)
            if (GameObject* o = r.get()) DestroyNow(*o);
        std::vector<Ref<Component>> components;
        components.swap(pendingComponentDestroy_);
        for (auto& r : components)
            if (Component* c = r.get()) DestroyComponentNow(*c);
    }
}

// Drops entries whose owner is gone or that were cancelled. During the timed-call or routine phase
// that phase's own list is left alone, since an entry of it is in use; the phase erases its
// leftovers itself.
void Runtime::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    auto dead = [](const Ref<Behaviour>& r) { return !r; };
    std::erase_if(updateList_, dead);
    std::erase_if(lateUpdateList_, dead);
    std::erase_if(fixedUpdateList_, dead);
    std::erase_if(focusList_, dead);
    std::erase_if(pendingStart_, dead);
    if (!inInvokePhase_) std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled || !i.owner; });
    if (!inRoutinePhase_)
        std::erase_if(routines_, [](const RunningRoutine& r) { return r.stopped || !r.owner; });
}

// ---------------------------------------------------------------- services and application

void Runtime::AddService(RuntimeService* service) {
    if (std::find(services_.begin(), services_.end(), service) == services_.end())
        services_.push_back(service);
}

void Runtime::RemoveService(RuntimeService* service) {
    std::erase(services_, service);
}

void Runtime::SetApplicationFocus(bool focused) {
    focused_ = focused;
    // A copy, because a hook may wake another behaviour, and Wake appends to focusList_.
    const auto list = focusList_;
    for (auto& r : list) {
        Behaviour* b = r.get();
        if (b && b->enabledHookCalled_ && (b->hookMask_ & kHookApplicationFocus))
            SafeCall(*b, "OnApplicationFocus", [b, focused] { b->OnApplicationFocus(focused); });
    }
}

void Runtime::SetApplicationPause(bool paused) {
    applicationPaused_ = paused;
    const auto list = focusList_;
    for (auto& r : list) {
        Behaviour* b = r.get();
        if (b && b->enabledHookCalled_ && (b->hookMask_ & kHookApplicationPause))
            SafeCall(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    }
}

void Runtime::Shutdown() {
    if (shutDown_) return;
    DropBackgroundLoads();
    UnloadScene(*active_);
    UnloadScene(*persistent_);
    shutDown_ = true;
    // Comes after the scenes are unloaded, so that preferences set while they unload are still
    // written.
    Prefs::SaveIfDirty();
}

void Runtime::ReportHookException(Behaviour& b, const char* hook, const char* what) {
    Debug::LogError(fmt::format("Exception in {} ({}.{}): {}", b.ObjectName(), TypeName(b), hook, what));
}

// ---------------------------------------------------------------- lifecycle of behaviours

void Runtime::Attached(GameObject& object, Behaviour& b) {
    if (buildDepth_ > 0) {
        batches_.back().emplace_back(&b);
        return;
    }
    if (!object.activeInHierarchy()) return;  // wakes when first shown
    Wake(b);
    if (b.enabled_ && object.activeInHierarchy()) Enable(b);
}

void Runtime::Wake(Behaviour& b) {
    if (b.awoken_) return;
    // Set before the hook, so that an Awake that hides and shows its own object does not run
    // twice. It also puts the behaviour into focusList_ no more than once.
    b.awoken_ = true;
    if (b.hookMask_ & (kHookApplicationFocus | kHookApplicationPause)) focusList_.emplace_back(&b);
    SafeCall(b, "Awake", [&b] { b.Awake(); });
}

// enabledHookCalled_ records whether OnEnable is still owed an OnDisable. Enable and Disable both
// test and flip it before calling the hook, so the two alternate strictly, even when a hook
// changes the state again.
void Runtime::Enable(Behaviour& b) {
    if (b.enabledHookCalled_) return;
    b.enabledHookCalled_ = true;
    // Queued before OnEnable runs, so that behaviours created in that hook start after this one.
    QueueStart(b);
    SafeCall(b, "OnEnable", [&b] { b.OnEnable(); });
}

void Runtime::Disable(Behaviour& b) {
    if (!b.enabledHookCalled_) return;
    b.enabledHookCalled_ = false;
    SafeCall(b, "OnDisable", [&b] { b.OnDisable(); });
}

void Runtime::QueueStart(Behaviour& b) {
    if (b.started_ || b.startQueued_) return;
    b.startQueued_ = true;
    pendingStart_.emplace_back(&b);
}

void Runtime::EnabledChanged(Behaviour& b) {
    // A behaviour that has not woken yet needs nothing here: its enabled flag is read when it
    // wakes.
    if (buildDepth_ > 0 || !b.awoken_) return;
    if (b.enabled_ && b.gameObject().activeInHierarchy())
        Enable(b);
    else
        Disable(b);
}

void Runtime::ActivationChanged(GameObject& object, bool nowActive) {
    if (buildDepth_ > 0) return;  // the batch wakes what is shown when it ends
    const auto subtree = scratchObjects_.Borrow();
    CollectPreOrder(object, *subtree);
    // Turned into Refs before the first hook runs, since from then on any raw pointer in the
    // subtree may dangle.
    const auto objects = scratchRefs_.Borrow();
    objects->assign(subtree->begin(), subtree->end());
    const auto behaviours = scratchBehaviours_.Borrow();
    for (auto& ref : *objects) {
        GameObject* o = ref.get();
        if (!o) continue;
        // Descendants hidden in their own right are not affected.
        if (o->activeInHierarchy() != nowActive) continue;
        BehavioursOf(*o, *behaviours);
        for (auto& br : *behaviours) {
            Behaviour* b = br.get();
            if (!b) continue;
            if (nowActive) {
                if (!b->awoken_) Wake(*b);
                if (b->enabled_ && o->activeInHierarchy()) Enable(*b);
            } else {
                Disable(*b);
                // Stopped routines do not resume when the object is shown again. Timed calls stay
                // scheduled and are only skipped while it is hidden.
                StopRoutines(*b);
            }
        }
    }
}

// Runs the build with waking put off and returns the behaviours attached meanwhile, still asleep,
// for the caller to wake. If the build throws, the depth and the batch stack are put back first,
// so an outer build goes on with its own batch.
std::vector<Ref<Behaviour>> Runtime::DeferredBatch(const std::function<void()>& build) {
    batches_.emplace_back();
    ++buildDepth_;
    try {
        build();
    } catch (...) {
        --buildDepth_;
        batches_.pop_back();
        throw;
    }
    --buildDepth_;
    std::vector<Ref<Behaviour>> list = std::move(batches_.back());
    batches_.pop_back();
    return list;
}

void Runtime::CreationBatch(const std::function<void()>& build, const std::function<void()>& afterBuild) {
    std::vector<Ref<Behaviour>> list = DeferredBatch(build);
    // Runs after the build but before any behaviour of this batch wakes.
    if (afterBuild) afterBuild();
    if (buildDepth_ > 0) {
        // Built inside an outer build: it wakes with the outer batch.
        for (auto& r : list)
            batches_.back().push_back(r);
        return;
    }
    WakeBatch(list);
}

// Each behaviour gets Awake and then OnEnable before the next one's turn, so an Awake can't count
// on those later in the list having woken. Hidden objects are passed over and wake through
// ActivationChanged when first shown.
void Runtime::WakeBatch(const std::vector<Ref<Behaviour>>& list) {
    for (auto& r : list) {
        Behaviour* b = r.get();
        if (!b) continue;
        GameObject& o = b->gameObject();
        if (o.destroyRequested() || !o.activeInHierarchy()) continue;
        // An earlier hook in this batch may have shown the object and so woken this behaviour
        // already.
        if (!b->awoken_) Wake(*b);
        if (b->enabled_ && o.activeInHierarchy()) Enable(*b);
    }
}

// ---------------------------------------------------------------- routines and timed calls

RoutineId Runtime::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return 0;
    if (!owner.gameObject().activeInHierarchy()) {
        Debug::LogWarning(fmt::format("Routine not started on {}: the object is hidden", owner.ObjectName()));
        return 0;
    }
    const RoutineId id = ++lastRoutineId_;
    bool running = false;
    SafeCall(owner, "routine", [&] { running = routine.Step(time, realtime, true); });
    if (!running) return id;
    RunningRoutine entry{Ref<Behaviour>(&owner), std::move(routine), id, false};
    if (inRoutinePhase_)
        addedRoutines_.push_back(std::move(entry));
    else
        routines_.push_back(std::move(entry));
    return id;
}

// Only marks the entry; its frame is freed at the end of the routine phase or in Compact. The
// owner has to match as well, so an id has no effect when passed with another behaviour.
void Runtime::StopRoutine(Behaviour& owner, RoutineId id) {
    for (auto* list : {&routines_, &addedRoutines_})
        for (auto& r : *list)
            if (r.id == id && r.owner.get() == &owner) r.stopped = true;
    needsCompact_ = true;
}

void Runtime::StopRoutines(Behaviour& owner) {
    for (auto* list : {&routines_, &addedRoutines_})
        for (auto& r : *list)
            if (r.owner.get() == &owner) r.stopped = true;
    needsCompact_ = true;
}

void Runtime::ScheduleInvoke(Behaviour& owner, std::function<void()> call, Behaviour::MethodKey key,
                             float delay, float period, std::string label) {
    // A delay of 0 or less is due at once: scheduled from Update it runs later in the same frame,
    // scheduled from another timed call it waits for the next one.
    Invocation inv{Ref<Behaviour>(&owner),       std::move(call), key,
                   time + std::max(0.0f, delay), period,          std::move(label)};
    if (inInvokePhase_)
        addedInvokes_.push_back(std::move(inv));
    else
        invokes_.push_back(std::move(inv));
}

// A null key cancels all of the owner's calls. Both lists are searched, so a call scheduled
// earlier in the same phase is found too.
void Runtime::CancelInvokes(Behaviour& owner, const Behaviour::MethodKey* key) {
    for (auto* list : {&invokes_, &addedInvokes_})
        for (auto& i : *list)
            if (i.owner.get() == &owner && (!key || i.key == *key)) i.cancelled = true;
    needsCompact_ = true;
}

bool Runtime::IsInvoking(const Behaviour& owner, const Behaviour::MethodKey* key) const {
    for (auto* list : {&invokes_, &addedInvokes_})
        for (auto& i : *list)
            if (!i.cancelled && i.owner.get() == &owner && (!key || i.key == *key)) return true;
    return false;
}

// ---------------------------------------------------------------- object lifetime

GameObject& Runtime::CreateObject(std::string name, Transform* parent) {
    return active_->CreateObject(std::move(name), parent);
}

void Runtime::Destroy(GameObject& object, float delay) {
    if (delay > 0.0f) {
        delayedDestroy_.push_back({Ref<GameObject>(&object), time + delay});
        return;
    }
    // Until the end of the frame the object stays alive and its hooks go on running; a second
    // request is ignored. A delayed request does not set this mark until its time comes.
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    pendingDestroy_.emplace_back(&object);
}

void Runtime::Destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Debug::LogError(fmt::format("Cannot destroy the transform of {}; destroy the object instead",
                                    component.ObjectName()));
        return;
    }
    pendingComponentDestroy_.emplace_back(&component);
}

void Runtime::DestroyImmediate(GameObject& object) {
    DestroyNow(object);
}

void Runtime::DestroyImmediate(Component& component) {
    if (dynamic_cast<Transform*>(&component)) return;
    DestroyComponentNow(component);
}

// Takes down a subtree in three passes, children first in each: all OnDisable hooks, then all
// OnDestroy hooks, then the freeing. No object of the subtree is therefore freed by this call
// until its last hook has run. Every pass looks the Refs up again, because a hook may have
// destroyed some objects itself.
void Runtime::DestroyNow(GameObject& root) {
    const auto subtree = scratchObjects_.Borrow();
    CollectPostOrder(root, *subtree);
    const auto borrowed = scratchRefs_.Borrow();
    std::vector<Ref<GameObject>>& refs = *borrowed;
    refs.assign(subtree->begin(), subtree->end());
    const auto behaviours = scratchBehaviours_.Borrow();
    for (auto& r : refs) {
        if (GameObject* o = r.get()) {
            o->destroyRequested_ = true;
            BehavioursOf(*o, *behaviours);
            for (auto& br : *behaviours)
                if (Behaviour* b = br.get()) {
                    Disable(*b);
                    StopRoutines(*b);
                }
        }
    }
    for (auto& r : refs) {
        if (GameObject* o = r.get()) {
            BehavioursOf(*o, *behaviours);
            for (auto& br : *behaviours)
                if (Behaviour* b = br.get(); b && b->awoken_)
                    SafeCall(*b, "OnDestroy", [b] { b->OnDestroy(); });
        }
    }
    for (auto& r : refs) {
        GameObject* o = r.get();
        if (!o) continue;
        Scene* s = o->scene_;
        auto& list = s->objects_;
        auto it = std::find_if(list.begin(), list.end(), [o](auto& p) { return p.get() == o; });
        if (it == list.end()) continue;
        // Its children are gone already (post order); forget them before the transform goes.
        o->transform().children_.clear();
        o->transform().DetachFromParent();
        std::unique_ptr<GameObject> doomed = std::move(*it);
        // Removed from the scene's list before it is freed, so that destructors never meet a
        // half-destroyed entry there.
        list.erase(it);
        doomed.reset();
    }
    needsCompact_ = true;
}

void Runtime::DestroyComponentNow(Component& component) {
    GameObject& owner = component.gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        Disable(*b);
        StopRoutines(*b);
        if (b->awoken_) SafeCall(*b, "OnDestroy", [b] { b->OnDestroy(); });
    }
    auto& list = owner.components_;
    // Looked up only now, because the hooks above may have added or removed components and moved
    // the entries.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
        owner.ComponentsChanged();
    }
    needsCompact_ = true;
}

GameObject& Runtime::Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                                 Transform* parent) {
    if (!tpl.build) throw MissingReference("Instantiate of an empty template");
    GameObject* root = nullptr;
    // Name, parent and placement are set inside the batch, so the first Awake already sees them.
    // Unless an outer build is running, Awake and OnEnable of the shown objects have been called
    // by the time the clone is returned.
    CreationBatch([&] {
        root = &tpl.build(*active_);
        root->name = tpl.name + "(Clone)";
        if (parent) root->transform().SetParent(parent, false);
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotation);
    });
    return *root;
}

// Leaves the position and rotation as the template built them.
GameObject& Runtime::Instantiate(const Template& tpl, Transform* parent) {
    if (!tpl.build) throw MissingReference("Instantiate of an empty template");
    GameObject* root = nullptr;
    CreationBatch([&] {
        root = &tpl.build(*active_);
        root->name = tpl.name + "(Clone)";
        if (parent) root->transform().SetParent(parent, false);
    });
    return *root;
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
    // The whole tree moves, not just the object asked for, because a parent left behind in the
    // active scene would be unloaded while its child lives on.
    GameObject& root = object.transform().root().gameObject();
    if (root.scene_ != persistent_.get()) MoveToScene(root, *persistent_);
}

// Hands ownership from one scene's list to the other's. The objects stay where they are in memory,
// so pointers and Refs to them remain valid, and no hook is called.
void Runtime::MoveToScene(GameObject& object, Scene& target) {
    std::vector<GameObject*> subtree;
    CollectPreOrder(object, subtree);
    for (GameObject* o : subtree) {
        Scene* from = o->scene_;
        if (from == &target || !from) continue;
        auto& list = from->objects_;
        auto it = std::find_if(list.begin(), list.end(), [o](auto& p) { return p.get() == o; });
        if (it == list.end()) continue;
        target.objects_.push_back(std::move(*it));
        list.erase(it);
        o->scene_ = &target;
    }
}

// ---------------------------------------------------------------- free functions

GameObject& CreateGameObject(std::string name, Transform* parent) {
    // This and the functions below act on the current runtime and throw MissingReference when
    // there is none.
    return Runtime::Current().CreateObject(std::move(name), parent);
}
void Destroy(GameObject& object, float delay) {
    Runtime::Current().Destroy(object, delay);
}
void Destroy(Component& component) {
    Runtime::Current().Destroy(component);
}
void DestroyImmediate(GameObject& object) {
    Runtime::Current().DestroyImmediate(object);
}
void DestroyImmediate(Component& component) {
    Runtime::Current().DestroyImmediate(component);
}
GameObject& Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return Runtime::Current().Instantiate(tpl, position, rotation, parent);
}
GameObject& Instantiate(const Template& tpl, Transform* parent) {
    return Runtime::Current().Instantiate(tpl, parent);
}
void DontDestroyOnLoad(GameObject& object) {
    Runtime::Current().DontDestroyOnLoad(object);
}
