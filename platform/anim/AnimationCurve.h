#pragma once
// A curve of keys set in a scene (the wheel's spin easing): each key has a time, a value and the
// slopes going into and out of it, and the curve between two keys is the cubic Hermite spline through
// them. Before the first key it holds the first value, after the last one the last value; a curve with
// no keys is 0 everywhere. Plain data, evaluated on the main thread by whoever owns it.
#include <vector>

class AnimationCurve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;   // slope arriving at the key (value per unit of time)
        float outTangent = 0.0f;  // slope leaving it
    };

    AnimationCurve() = default;
    // The keys in any order; they are kept sorted by time (keys of equal time keep their order).
    explicit AnimationCurve(std::vector<Key> keys);

    // From (t0, v0) to (t1, v1), flat at both ends: starts and stops gently.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    // Inserts a key in time order and returns its index.
    int AddKey(const Key& key);
    const std::vector<Key>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Key> keys_;
};
