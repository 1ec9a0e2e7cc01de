#pragma once
// The fuel hose's curve: a cubic Bezier through four control points, sampled at t = 0, 0.1, ... 0.9
// (the step summed in single precision, so the tenth addition overshoots 1 and ends the loop) and
// closed with the end point itself: 11 points from A to D, exactly.
#include <vector>

#include <glm/glm.hpp>

class BezierCurve {
public:
    static void GetBezierCurve(glm::vec3 A, glm::vec3 B, glm::vec3 C, glm::vec3 D,
                               std::vector<glm::vec3>& allRopeSections);

private:
    static glm::vec3 DeCasteljausAlgorithm(glm::vec3 A, glm::vec3 B, glm::vec3 C, glm::vec3 D, float t);
};
