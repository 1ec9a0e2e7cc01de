#pragma once
// Draws a gauge's needle on the pump panel: the needle object's local rotation about z (set by the
// pump or the demand gauge) lays its child dots out along a ray from the dial's centre, 0 degrees
// pointing up and positive angles turning anticlockwise. The panel's painter draws no rotated
// elements, so the needle is a row of dots.
#include "platform/Behaviour.h"

class DialNeedle : public Behaviour {
public:
    float spacing = 22.0f;  // reference pixels between dots
    float inner = 18.0f;    // gap at the hub

    void LateUpdate() override;
};
