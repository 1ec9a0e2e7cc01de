/*
 * Hands out slots last-freed first, growing the table only when none is free; indices stay valid
 * because slots are never removed.
 */
#include "platform/Object.h"

std::uint32_t ObjectSlots::Acquire(Object* object) {
    auto& free = free_;
    if (!free.empty()) {
        std::uint32_t index = free.back();
        free.pop_back();
        // The generation stays as Release left it, so Refs to the previous occupant keep failing.
        slots_[index].object = object;
        return index;
    }
    slots_.push_back(Slot{object, 1});
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

void ObjectSlots::Release(std::uint32_t index) {
    Slot& s = slots_[index];
    s.object = nullptr;
    // Generation 0 means "never set" in a Ref, so skip it when wrapping.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(index);
}

Object::Object() : slot_(ObjectSlots::Acquire(this)) {}

Object::~Object() {
    ObjectSlots::Release(slot_);
}
