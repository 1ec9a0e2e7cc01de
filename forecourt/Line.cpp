/*
 * Winds the rope by key, retunes the spring joint whenever the length changes, and redraws the
 * curve each frame from the current positions of both ends.
 */
#include "forecourt/Line.h"

#include <algorithm>

#include "forecourt/BezierCurve.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/render/LineRenderer.h"

void Line::Start() {
    if (Transform* anchor = whatTheRopeIsConnectedTo.get()) springJoint = anchor->GetComponent<SpringJoint>();
    lineRenderer = GetComponent<LineRenderer>();
    // Needs the joint found above. The load's mass is then set to the same figure the spring is
    // computed from.
    UpdateSpring();
    if (Transform* load = whatIsHangingFromTheRope.get())
        if (auto* body = load->GetComponent<Rigidbody>()) body->mass = loadMass;
}

// At length 1 the rope weighs about 9.74, so the spring is (100 + 9.74) x 981, or about 107,654; a
// longer rope is heavier and gets a stiffer spring.
float Line::springNow() const {
    const float ropeMass = ropeLength * kRopeArea * kRopeDensity;
    return (loadMass + ropeMass) * 9.81f / 0.01f;
}

void Line::UpdateSpring() {
    SpringJoint* joint = springJoint.get();
    if (!joint) return;
    joint->spring = springNow();
    joint->damper = 0.8f * joint->spring;
    joint->maxDistance = ropeLength;
}

void Line::Update() {
    UpdateWinch();
    DisplayRope();
}

void Line::UpdateWinch() {
    const float dt = Time::deltaTime();
    bool changed = false;
    // O wins while both keys are held, until the rope is at its longest.
    if (Input::GetKey(KeyCode::O) && ropeLength < maxRopeLength) {
        ropeLength += winchSpeed * dt;
        changed = true;
    } else if (Input::GetKey(KeyCode::I) && ropeLength > minRopeLength) {
        ropeLength -= winchSpeed * dt;
        changed = true;
    }
    if (changed) {
        // A step can overshoot the limit, so the length is brought back before the joint sees it.
        ropeLength = std::clamp(ropeLength, minRopeLength, maxRopeLength);
        UpdateSpring();
    }
}

void Line::DisplayRope() {
    Transform* anchor = whatTheRopeIsConnectedTo.get();
    Transform* load = whatIsHangingFromTheRope.get();
    if (!anchor || !load) return;
    const glm::vec3 A = anchor->position();
    const glm::vec3 D = load->position();
    const float d = glm::distance(A, D);
    // Both control points scale with the distance between the ends: at 2 units apart, B lies 0.2
    // below the outlet and C 1 unit out from the nozzle.
    const glm::vec3 B = A - anchor->up() * 0.1f * d;
    const glm::vec3 C = D + load->up() * 0.5f * d;
    BezierCurve::GetBezierCurve(A, B, C, D, allRopeSections);
    if (LineRenderer* r = lineRenderer.get()) {
        r->startWidth = kWidth;
        r->endWidth = kWidth;
        r->SetPositionCount(static_cast<int>(allRopeSections.size()));
        r->SetPositions(allRopeSections);
    }
}
