/*
 * Turns an object gradually, starting from the orientation it has at Start.
 */
#include "forecourt/NozzlePath.h"

#include <cmath>

#include "platform/Time.h"
#include "platform/Transform.h"

namespace {
// Wraps the difference into -180 to 180: from 350 to 10 is +20, not -340.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace

void NozzlePath::Start() {
    currentAngle = transform().eulerAngles();
}

void NozzlePath::Update() {
    transform().SetEulerAngles(currentAngle);
    const float t = Time::deltaTime();
    for (int i = 0; i < 3; ++i)
        currentAngle[i] += DeltaAngle(currentAngle[i], targetAngle[i]) * t;
}
