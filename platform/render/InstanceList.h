#pragma once
// The shown-and-enabled instances of one component type, in the order they were enabled. Render and
// camera components join in OnEnable and leave in OnDisable (and at destruction, in case they were
// never disabled), so the renderer and the camera brain walk a short list instead of every object of
// every scene each frame. Main thread only.
#include <algorithm>
#include <vector>

template <class T>
class InstanceList {
public:
    static const std::vector<T*>& All() { return list_; }
    static void Add(T* item) {
        if (std::find(list_.begin(), list_.end(), item) == list_.end()) list_.push_back(item);
    }
    static void Remove(T* item) { std::erase(list_, item); }

private:
    static inline std::vector<T*> list_;
};
