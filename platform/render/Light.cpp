#include "platform/render/Light.h"

#include "platform/render/InstanceList.h"

Light::~Light() {
    InstanceList<Light>::Remove(this);
}
void Light::OnEnable() {
    InstanceList<Light>::Add(this);
}
void Light::OnDisable() {
    InstanceList<Light>::Remove(this);
}
Light* Light::sun() {
    const auto& all = InstanceList<Light>::All();
    return all.empty() ? nullptr : all.front();
}
