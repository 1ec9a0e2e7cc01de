/*
 * Turns the demand needle; 40 litres gives 168 - 133 = 35 degrees.
 */
#include "forecourt/LitreMeter.h"

void LitreMeter::CustomerDemand(float demand) {
    if (Transform* n = customerNeedle.get())
        n->localRotation = Transform::Euler({0.0f, 0.0f, DemandAngle(demand)});
}
