#pragma once
// A gauge's needle on the pump panel: a row of dots from the dial's centre straight up in the needle's
// own frame. The pump or the demand gauge turns the needle object about z (0 degrees pointing up,
// positive angles anticlockwise) and the painter turns the dots with it.
#include "platform/Behaviour.h"

class DialNeedle : public Behaviour {
public:
    float spacing = 22.0f;  // reference pixels between dots
    float inner = 18.0f;    // gap at the hub

    void Awake() override;
};
