#pragma once
// `Ref<T>`: the only way a behaviour keeps hold of another object or component. It reads as null once
// its object is destroyed (`if (car)`), and `->` through a dead or empty Ref throws MissingReference.
// T may be an interface that a component implements (the Ref then checks the component's slot).
#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/Object.h"

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Bind(p); }
    Ref(T& p) { Bind(&p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        if (U* p = other.get()) Bind(static_cast<T*>(p));
    }

    T* get() const { return ObjectSlots::Resolve(index_, generation_) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    // True when this Ref was never set (as opposed to set to an object that is gone since).
    bool empty() const { return generation_ == 0; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    void Bind(T* p) {
        if (!p) return;
        const Object* o;
        if constexpr (std::is_base_of_v<Object, T>) {
            o = static_cast<const Object*>(p);
        } else {
            o = dynamic_cast<const Object*>(p);
        }
        if (!o) return;
        ptr_ = p;
        index_ = o->SlotIndex();
        generation_ = o->Generation();
    }
    T* Checked() const {
        if (T* p = get()) return p;
        throw MissingReference(empty() ? "a reference that was never set was used"
                                       : "the object of this reference has been destroyed but is still used");
    }

    T* ptr_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};
