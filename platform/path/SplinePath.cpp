#include "platform/path/SplinePath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/spline.hpp>

#include "platform/Transform.h"

void SplinePath::SetPoints(std::vector<glm::vec3> worldPoints) {
    points = std::move(worldPoints);
    Rebuild();
}

void SplinePath::Rebuild() {
    built_ = false;
    EnsureBuilt();
}

const std::vector<glm::vec3>& SplinePath::controlPoints() const {
    EnsureBuilt();
    return control_;
}

float SplinePath::length() const {
    EnsureBuilt();
    return table_.empty() ? 0.0f : table_.back().distance;
}

void SplinePath::EnsureBuilt() const {
    if (!built_) Build();
}

void SplinePath::Build() const {
    built_ = true;
    control_.clear();
    table_.clear();
    if (!points.empty()) {
        control_ = points;
    } else {
        for (Transform* child : transform().children())
            control_.push_back(child->position());
    }
    const int segments = segmentCount();
    if (segments == 0) return;
    table_.push_back({0.0f, 0.0f});
    glm::vec3 previous = Evaluate(0.0f);
    float distance = 0.0f;
    for (int i = 0; i < segments; ++i) {
        glm::vec3 p0, p1, p2, p3;
        SegmentPoints(i, p0, p1, p2, p3);
        const float chord = glm::length(p2 - p1);
        const int samples =
            std::clamp(static_cast<int>(std::ceil(chord / kSampleSpacing)), kMinSamplesPerSegment, 1 << 14);
        for (int k = 1; k <= samples; ++k) {
            const float t = static_cast<float>(i) + static_cast<float>(k) / static_cast<float>(samples);
            const glm::vec3 p = Evaluate(t);
            distance += glm::length(p - previous);
            previous = p;
            table_.push_back({distance, t});
        }
    }
}

int SplinePath::segmentCount() const {
    const int n = static_cast<int>(control_.size());
    if (n < 2) return 0;
    return closed ? n : n - 1;
}

void SplinePath::SegmentPoints(int i, glm::vec3& p0, glm::vec3& p1, glm::vec3& p2, glm::vec3& p3) const {
    const int n = static_cast<int>(control_.size());
    auto at = [&](int k) -> glm::vec3 {
        if (closed) return control_[static_cast<std::size_t>(((k % n) + n) % n)];
        // Past the ends, the neighbouring point mirrored through the end point, so the curve leaves the
        // first point heading for the second and arrives at the last from the one before.
        if (k < 0) return 2.0f * control_[0] - control_[1];
        if (k >= n)
            return 2.0f * control_[static_cast<std::size_t>(n - 1)] -
                   control_[static_cast<std::size_t>(n - 2)];
        return control_[static_cast<std::size_t>(k)];
    };
    p0 = at(i - 1);
    p1 = at(i);
    p2 = at(i + 1);
    p3 = at(i + 2);
}

glm::vec3 SplinePath::Evaluate(float t) const {
    const int segments = segmentCount();
    const int i = std::clamp(static_cast<int>(std::floor(t)), 0, segments - 1);
    glm::vec3 p0, p1, p2, p3;
    SegmentPoints(i, p0, p1, p2, p3);
    return glm::catmullRom(p0, p1, p2, p3, std::clamp(t - static_cast<float>(i), 0.0f, 1.0f));
}

glm::vec3 SplinePath::Derivative(float t) const {
    const int segments = segmentCount();
    const int i = std::clamp(static_cast<int>(std::floor(t)), 0, segments - 1);
    glm::vec3 p0, p1, p2, p3;
    SegmentPoints(i, p0, p1, p2, p3);
    const float s = std::clamp(t - static_cast<float>(i), 0.0f, 1.0f);
    // The derivatives of glm's Catmull-Rom weights.
    const float s2 = s * s;
    const float f1 = -3.0f * s2 + 4.0f * s - 1.0f;
    const float f2 = 9.0f * s2 - 10.0f * s;
    const float f3 = -9.0f * s2 + 8.0f * s + 1.0f;
    const float f4 = 3.0f * s2 - 2.0f * s;
    return (f1 * p0 + f2 * p1 + f3 * p2 + f4 * p3) * 0.5f;
}

float SplinePath::Wrap(float distance) const {
    const float total = table_.back().distance;
    if (closed && total > 0.0f) {
        distance = std::fmod(distance, total);
        if (distance < 0.0f) distance += total;
        return distance;
    }
    return std::clamp(distance, 0.0f, total);
}

float SplinePath::ParameterAt(float distance) const {
    const float d = Wrap(distance);
    // The first sample at or beyond d, and the one before it.
    auto it = std::lower_bound(table_.begin(), table_.end(), d,
                               [](const Sample& s, float value) { return s.distance < value; });
    if (it == table_.begin()) return table_.front().t;
    if (it == table_.end()) return table_.back().t;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float span = b.distance - a.distance;
    const float k = span > 0.0f ? (d - a.distance) / span : 0.0f;
    const float t = a.t + (b.t - a.t) * k;
    // The curve's pace along its parameter changes within a sample too (fast leaving a point that
    // follows a long stretch, slow arriving at one in a tight bend): one Newton step on the arc length
    // from the sample, measured by Simpson's rule, takes out the rest.
    const float speed = glm::length(Derivative(t));
    if (speed < 1e-6f || t <= a.t) return t;
    const float covered =
        (t - a.t) / 6.0f *
        (glm::length(Derivative(a.t)) + 4.0f * glm::length(Derivative(0.5f * (a.t + t))) + speed);
    return std::clamp(t + (d - a.distance - covered) / speed, a.t, b.t);
}

glm::vec3 SplinePath::PointAt(float distance) const {
    EnsureBuilt();
    if (control_.empty()) return transform().position();
    if (table_.empty()) return control_.front();
    return Evaluate(ParameterAt(distance));
}

glm::vec3 SplinePath::TangentAt(float distance) const {
    EnsureBuilt();
    if (table_.empty() || table_.back().distance <= 0.0f) return glm::vec3(0.0f);
    return TangentAtParameter(ParameterAt(distance));
}

void SplinePath::PoseAt(float distance, glm::vec3& point, glm::vec3& tangent) const {
    EnsureBuilt();
    if (table_.empty() || table_.back().distance <= 0.0f) {
        point = PointAt(distance);
        tangent = glm::vec3(0.0f);
        return;
    }
    const float t = ParameterAt(distance);
    point = Evaluate(t);
    tangent = TangentAtParameter(t);
}

glm::vec3 SplinePath::TangentAtParameter(float t) const {
    glm::vec3 d = Derivative(t);
    float len = glm::length(d);
    if (len < 1e-6f) {
        // A point where the curve stops for an instant (two control points in one place): the direction
        // it moves in just around it.
        const float end = static_cast<float>(segmentCount());
        const float h = 1.0f / kMinSamplesPerSegment;
        d = Evaluate(std::min(t + h, end)) - Evaluate(std::max(t - h, 0.0f));
        len = glm::length(d);
        if (len < 1e-6f) return glm::vec3(0.0f);
    }
    return d / len;
}
