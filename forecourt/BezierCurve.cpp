/*
 * Samples a cubic curve into a point list by repeated linear blending, replacing whatever the list
 * held.
 */
#include "forecourt/BezierCurve.h"

void BezierCurve::GetBezierCurve(glm::vec3 A, glm::vec3 B, glm::vec3 C, glm::vec3 D,
                                 std::vector<glm::vec3>& allRopeSections) {
    allRopeSections.clear();
    for (float t = 0.0f; t <= 1.0f; t += 0.1f)
        allRopeSections.push_back(DeCasteljausAlgorithm(A, B, C, D, t));
    allRopeSections.push_back(D);
}

glm::vec3 BezierCurve::DeCasteljausAlgorithm(glm::vec3 A, glm::vec3 B, glm::vec3 C, glm::vec3 D, float t) {
    const float u = 1.0f - t;
    // Four points blend to three, then two, then one; at t = 0.5 that gives (A + 3B + 3C + D) / 8.
    const glm::vec3 q0 = u * A + t * B, q1 = u * B + t * C, q2 = u * C + t * D;
    const glm::vec3 r0 = u * q0 + t * q1, r1 = u * q1 + t * q2;
    return u * r0 + t * r1;
}
