#include "platform/Object.h"

std::vector<ObjectSlots::Slot>& ObjectSlots::slots() {
    static std::vector<Slot> s;
    return s;
}

std::vector<std::uint32_t>& ObjectSlots::freeList() {
    static std::vector<std::uint32_t> f;
    return f;
}

std::uint32_t ObjectSlots::Acquire(Object* object) {
    auto& free = freeList();
    if (!free.empty()) {
        std::uint32_t index = free.back();
        free.pop_back();
        slots()[index].object = object;
        return index;
    }
    slots().push_back(Slot{object, 1});
    return static_cast<std::uint32_t>(slots().size() - 1);
}

void ObjectSlots::Release(std::uint32_t index) {
    Slot& s = slots()[index];
    s.object = nullptr;
    // Generation 0 means "never set" in a Ref, so skip it when wrapping.
    if (++s.generation == 0) s.generation = 1;
    freeList().push_back(index);
}

Object::Object() : slot_(ObjectSlots::Acquire(this)) {}

Object::~Object() { ObjectSlots::Release(slot_); }
