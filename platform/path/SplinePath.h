#pragma once
// A smooth path through control points (the road a car drives along): a uniform Catmull-Rom curve
// (glm's) that passes through every point, open from the first point to the last, or closed back to
// the first. The control points are the `points` list when it has any (world positions), otherwise the
// world positions of the path object's children in child order, so a scene lays a path out as a row
// of empty markers.
//
// Positions are asked for by distance along the curve, not by curve parameter: a table of arc lengths
// maps one to the other, so a follower moving the same distance each second moves at the same speed
// on a tight bend as on a straight. The curve is fixed the first time it is asked for; Rebuild() takes
// the points afresh after they were moved or the list was changed.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"

class SplinePath : public Component {
public:
    // World positions; when empty, the children's positions are the points.
    std::vector<glm::vec3> points;
    bool closed = false;

    // Replaces the list (and the curve).
    void SetPoints(std::vector<glm::vec3> worldPoints);
    // Takes the control points again (after the markers or the list changed).
    void Rebuild();

    // Length of the whole curve (back to the first point when closed); 0 with fewer than two points.
    float length() const;
    // The point at `distance` along the curve: clamped to the ends of an open path, wrapped around a
    // closed one. With a single control point, that point; with none, the path object's position.
    glm::vec3 PointAt(float distance) const;
    // The unit direction of travel at `distance`; zero where the curve has no direction (fewer than two
    // distinct points).
    glm::vec3 TangentAt(float distance) const;
    // Both at once (one look-up in the table).
    void PoseAt(float distance, glm::vec3& point, glm::vec3& tangent) const;
    // The control points the curve was built from.
    const std::vector<glm::vec3>& controlPoints() const;

    // The arc-length table samples each stretch between two control points at least this often, and
    // at least every kSampleSpacing units of its chord (a long straight between two bends speeds up and
    // slows down along its parameter the most).
    static constexpr int kMinSamplesPerSegment = 16;
    static constexpr float kSampleSpacing = 0.05f;

private:
    struct Sample {
        float distance;  // from the start of the curve
        float t;         // curve parameter: segment index + fraction
    };
    void EnsureBuilt() const;
    void Build() const;
    // The curve at parameter t in [0, segmentCount()].
    glm::vec3 Evaluate(float t) const;
    glm::vec3 Derivative(float t) const;
    int segmentCount() const;
    // The four points around segment `i` (the ends of an open path mirrored outwards).
    void SegmentPoints(int i, glm::vec3& p0, glm::vec3& p1, glm::vec3& p2, glm::vec3& p3) const;
    float ParameterAt(float distance) const;
    glm::vec3 TangentAtParameter(float t) const;
    float Wrap(float distance) const;

    mutable bool built_ = false;
    mutable std::vector<glm::vec3> control_;
    mutable std::vector<Sample> table_;
};
