#pragma once
// The fuel hose: a rope drawn every frame as an 11-point Bezier curve (BezierCurve) from the pump's
// outlet, `whatTheRopeIsConnectedTo`, to the nozzle, `whatIsHangingFromTheRope`, leaving the outlet
// downwards along its up axis and arriving along the nozzle's. The outlet's spring joint holds the
// nozzle's body; the spring is set so that the load sags about a centimetre under its own weight and
// the rope's ((load + rope mass) x g / 0.01, damped at 0.8 of that), and the joint's slack is the rope's
// length. Keys O and I wind the rope out and in between 1 and 20 units at 2 units per second.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class LineRenderer;
class SpringJoint;

class Line : public Behaviour {
public:
    Ref<Transform> whatTheRopeIsConnectedTo;
    Ref<Transform> whatIsHangingFromTheRope;
    std::vector<glm::vec3> allRopeSections;

    static constexpr float kRopeArea = 0.00125663704f;  // a circle of radius 0.02
    static constexpr float kRopeDensity = 7750.0f;
    static constexpr float kWidth = 0.2f;

    float ropeLengthNow() const { return ropeLength; }
    float springNow() const;

    void Start() override;
    void Update() override;

private:
    void UpdateSpring();
    void UpdateWinch();
    void DisplayRope();

    Ref<LineRenderer> lineRenderer;
    float ropeLength = 1.0f;
    float minRopeLength = 1.0f;
    float maxRopeLength = 20.0f;
    float loadMass = 100.0f;
    float winchSpeed = 2.0f;
    Ref<SpringJoint> springJoint;
};
