#pragma once
// The base of everything the runtime owns (game objects and their components), and the slot table
// that makes weak references safe: every live object holds a slot whose generation changes when the
// object is freed, so a `Ref` taken earlier can tell that its object is gone (Box2D ids, DOOM 3's
// idEntityPtr). Main thread only.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class Object;

// Raised by `->` on a `Ref` whose object was destroyed or never set. Callers may catch it; the
// runtime catches it (like any exception) when it escapes a behaviour's hook, logs it and goes on.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ObjectSlots {
public:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::uint32_t Acquire(Object* object);
    static void Release(std::uint32_t index);
    static Object* Resolve(std::uint32_t index, std::uint32_t generation) {
        if (generation == 0 || index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.object : nullptr;
    }
    static std::uint32_t GenerationOf(std::uint32_t index) { return slots_[index].generation; }

private:
    // Constant-initialised (no guard on the hot path of every Ref look-up).
    static inline std::vector<Slot> slots_;
    static inline std::vector<std::uint32_t> free_;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The name shown in logs; a component answers with its game object's name.
    virtual const std::string& ObjectName() const = 0;

    std::uint32_t SlotIndex() const { return slot_; }
    std::uint32_t Generation() const { return ObjectSlots::GenerationOf(slot_); }

private:
    std::uint32_t slot_;
};
