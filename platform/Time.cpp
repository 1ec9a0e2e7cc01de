/*
 * Answers clock queries from the current Runtime's fields. When no Runtime is current, times,
 * steps and the frame count read as 0 and the scale as 1.
 */
#include "platform/Time.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace {
Runtime* rt() {
    return Runtime::HasCurrent() ? &Runtime::Current() : nullptr;
}
}  // namespace

float Time::deltaTime() {
    return rt() ? rt()->deltaTime : 0.0f;
}
float Time::unscaledDeltaTime() {
    return rt() ? rt()->unscaledDeltaTime : 0.0f;
}
float Time::time() {
    return rt() ? static_cast<float>(rt()->time) : 0.0f;
}
double Time::timeAsDouble() {
    return rt() ? rt()->time : 0.0;
}
double Time::realtimeSinceStartup() {
    return rt() ? rt()->realtime : 0.0;
}
float Time::timeScale() {
    return rt() ? rt()->timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    // Without a current Runtime the value is dropped, not kept for a later one.
    if (rt()) rt()->timeScale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() {
    return Runtime::kFixedDeltaTime;
}
long long Time::frameCount() {
    return rt() ? rt()->frameCount : 0;
}
