#pragma once
// Scene-configured events: lists of operations that scene builders bind and the code raises
// (a button's click, the energy events, the trigger relays). Listeners run in the order they were
// added; a listener bound to an object that has since been destroyed is skipped. Listeners added or
// removed while the event is being raised take effect from the next raise.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/Ref.h"

template <class... Args>
class Event {
public:
    using ListenerId = std::uint64_t;

    ListenerId AddListener(std::function<void(Args...)> fn) { return Add(std::move(fn), Ref<Object>()); }
    // Bound to `target`: skipped once the target is destroyed.
    ListenerId AddListener(Object& target, std::function<void(Args...)> fn) {
        return Add(std::move(fn), Ref<Object>(&target));
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

    void Invoke(Args... args) const {
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot) {
            if (l.bound && !l.target) continue;
            l.fn(args...);
        }
    }

private:
    struct Listener {
        ListenerId id;
        std::function<void(Args...)> fn;
        Ref<Object> target;
        bool bound;
    };
    ListenerId Add(std::function<void(Args...)> fn, Ref<Object> target) {
        bool bound = static_cast<bool>(target);
        listeners_.push_back(Listener{++lastId_, std::move(fn), std::move(target), bound});
        return lastId_;
    }
    std::vector<Listener> listeners_;
    ListenerId lastId_ = 0;
};

// A callback list of (target, method) subscribers, as the wallet's updaters use: added and removed by
// the same pair, raised in order. A subscriber whose object was destroyed is skipped.
template <class Signature>
class CallbackList;

template <class... Args>
class CallbackList<void(Args...)> {
public:
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        entries_.push_back(Entry{Ref<Object>(static_cast<Object*>(target)), static_cast<const void*>(target),
                                 KeyOf(method), [target, method](Args... a) { (target->*method)(a...); }});
    }
    // Removes the last matching subscription (as delegate removal does); nothing when none matches.
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        auto key = KeyOf(method);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->identity == static_cast<const void*>(target) && it->key == key) {
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Invoke(Args... args) const {
        const auto snapshot = entries_;
        for (const Entry& e : snapshot)
            if (e.target) e.call(args...);
    }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    using Key = std::array<unsigned char, 16>;
    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    struct Entry {
        Ref<Object> target;
        const void* identity;
        Key key;
        std::function<void(Args...)> call;
    };
    std::vector<Entry> entries_;
};
