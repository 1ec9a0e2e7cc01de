#pragma once
// Per-type lists of components, owned by the runtime (Runtime::registry<T>()), and the small base a
// component derives from to be in one. A component joins its list when it is shown and enabled and
// leaves it when hidden, disabled or destroyed; the renderer, the camera brain and the navigation
// crowd walk these short lists instead of every object of every scene each frame.
//
//   class Light : public Behaviour, public Registered<Light> {
//       void OnEnable() override { Join(); }
//       void OnDisable() override { Leave(); }
//   };
//
// A service that keeps state per member (the navigation crowd's agents, the physics bodies) observes
// the list and is told of every join and leave. Lists keep the order of joining. Main thread only.
#include <algorithm>
#include <cstddef>
#include <vector>

// A number per type, for the runtime's typed tables (services, registries). Type identity only: the
// numbers are the same for every runtime of the process, and no runtime state hangs off them.
namespace type_index_detail {
int Next();
}
template <class T>
int TypeIndexOf() {
    static const int index = type_index_detail::Next();
    return index;
}

class RegistryBase {
public:
    virtual ~RegistryBase() = default;
};

template <class T>
class RegistryObserver {
public:
    virtual ~RegistryObserver() = default;
    virtual void Joined(T& member) = 0;
    virtual void Left(T& member) = 0;
};

template <class T>
class Registry : public RegistryBase {
public:
    const std::vector<T*>& all() const { return members_; }
    bool empty() const { return members_.empty(); }
    std::size_t size() const { return members_.size(); }
    T* front() const { return members_.empty() ? nullptr : members_.front(); }

    void Add(T* member) {
        if (std::find(members_.begin(), members_.end(), member) != members_.end()) return;
        members_.push_back(member);
        if (observer_) observer_->Joined(*member);
    }
    void Remove(T* member) {
        auto it = std::find(members_.begin(), members_.end(), member);
        if (it == members_.end()) return;
        members_.erase(it);
        if (observer_) observer_->Left(*member);
    }
    bool Contains(const T* member) const {
        return std::find(members_.begin(), members_.end(), member) != members_.end();
    }
    // One observer per list (the service that owns the members' state); null to stop observing.
    void SetObserver(RegistryObserver<T>* observer) { observer_ = observer; }

private:
    std::vector<T*> members_;
    RegistryObserver<T>* observer_ = nullptr;
};

class Runtime;

// The base of a component kept in its type's list of the runtime it was shown in. The runtime that
// was current at Join is the one it leaves, so a component outliving a test's second runtime still
// leaves the right list.
template <class T>
class Registered {
public:
    Registered() = default;
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;
    bool registered() const { return runtime_ != nullptr; }

protected:
    // A component whose list has an observer calls Leave() in its own destructor, while it is still
    // whole; this one only catches the rest.
    ~Registered() { Leave(); }
    // Defined in Runtime.h (they need the runtime's tables).
    void Join();
    void Leave();

private:
    Runtime* runtime_ = nullptr;
    T* self_ = nullptr;
};
