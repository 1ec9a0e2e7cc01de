/*
 * Keeps enabled lights in the runtime's registry; sun() answers the first listed, or null.
 */
#include "platform/render/Light.h"

#include "platform/Runtime.h"

Light::~Light() {
    Leave();
}
void Light::OnEnable() {
    Join();
}
void Light::OnDisable() {
    Leave();
}
Light* Light::sun() {
    const auto& all = Runtime::Current().registry<Light>().all();
    return all.empty() ? nullptr : all.front();
}
