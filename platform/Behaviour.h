#pragma once
// Behaviours: the components that carry the game's logic. The runtime calls their hooks in this order
// (the frame of Runtime.h):
//
//   creation   Awake, then OnEnable if enabled, when the object is first shown (for scene objects and
//              Instantiate: after the whole batch is built and wired)
//   first frame after being enabled:  Start (once in a lifetime), always before the first Update
//   per frame  FixedUpdate (physics phase, 50 Hz), Update, due Invokes and routines, LateUpdate
//   contacts   OnTriggerEnter / Stay / Exit in the physics phase
//   disabled   OnDisable (behaviour disabled, object hidden, or just before destruction)
//   destroyed  OnDestroy, at the end of the frame of Destroy (children before parents)
//
// Only hooks a behaviour type overrides cost anything per frame (see GameObject_HookMaskOf below).
// A behaviour that has not started gets no Update/LateUpdate; one created during a frame starts in the
// next. Any exception escaping a hook is caught by the runtime, logged with the object's name, and
// the frame goes on with the next behaviour.
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Collider;

// Bits of Behaviour::hookMask(): the hooks a behaviour type overrides.
inline constexpr unsigned kHookUpdate = 1u << 0;
inline constexpr unsigned kHookLateUpdate = 1u << 1;
inline constexpr unsigned kHookFixedUpdate = 1u << 2;
inline constexpr unsigned kHookTriggerEnter = 1u << 3;
inline constexpr unsigned kHookTriggerStay = 1u << 4;
inline constexpr unsigned kHookTriggerExit = 1u << 5;
inline constexpr unsigned kHookApplicationFocus = 1u << 6;
inline constexpr unsigned kHookApplicationPause = 1u << 7;
inline constexpr unsigned kHookAnimatorMove = 1u << 8;

using RoutineId = unsigned long long;

class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override = default;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnAnimatorMove() {}

    // Routines (Routine.h). Starting one on a hidden object does nothing and returns 0.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Timed calls of one of this behaviour's own methods, in game time; they die with the behaviour.
    // A call that falls due while the object is hidden is skipped (a repeating one keeps its rhythm);
    // disabling the behaviour does not stop them.
    template <class T>
    void Invoke(void (T::*method)(), float delay, std::string label = {}) {
        Schedule(Bind(method), KeyOf(method), delay, -1.0f, std::move(label));
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float first, float period, std::string label = {}) {
        Schedule(Bind(method), KeyOf(method), first, period, std::move(label));
    }
    void CancelInvoke();
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelKey(KeyOf(method));
    }
    bool IsInvoking() const;
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKey(KeyOf(method));
    }

    bool started() const { return started_; }
    bool awoken() const { return awoken_; }
    unsigned hookMask() const { return hookMask_; }

    using MethodKey = std::array<unsigned char, 16>;

private:
    friend class Runtime;
    friend class GameObject;

    template <class T>
    std::function<void()> Bind(void (T::*method)()) {
        T* self = static_cast<T*>(this);
        return [self, method] { (self->*method)(); };
    }
    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey), "member pointer larger than expected");
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    void Schedule(std::function<void()> call, MethodKey key, float delay, float period, std::string label);
    void CancelKey(const MethodKey& key);
    bool IsInvokingKey(const MethodKey& key) const;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledHookCalled_ = false;  // OnEnable ran and OnDisable has not since
    unsigned hookMask_ = 0;
    int updateSlot_ = -1;
    int lateUpdateSlot_ = -1;
    int fixedUpdateSlot_ = -1;
};

// Which hooks T overrides: comparing the type of &T::Hook with the base's tells at compile time.
template <class T>
constexpr unsigned GameObject_HookMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        unsigned m = 0;
        using B = Behaviour;
        if (!std::is_same_v<decltype(&T::Update), void (B::*)()>) m |= kHookUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (B::*)()>) m |= kHookLateUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (B::*)()>) m |= kHookFixedUpdate;
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (B::*)(Collider&)>) m |= kHookTriggerEnter;
        if (!std::is_same_v<decltype(&T::OnTriggerStay), void (B::*)(Collider&)>) m |= kHookTriggerStay;
        if (!std::is_same_v<decltype(&T::OnTriggerExit), void (B::*)(Collider&)>) m |= kHookTriggerExit;
        if (!std::is_same_v<decltype(&T::OnApplicationFocus), void (B::*)(bool)>) m |= kHookApplicationFocus;
        if (!std::is_same_v<decltype(&T::OnApplicationPause), void (B::*)(bool)>) m |= kHookApplicationPause;
        if (!std::is_same_v<decltype(&T::OnAnimatorMove), void (B::*)()>) m |= kHookAnimatorMove;
        return m;
    }
}
