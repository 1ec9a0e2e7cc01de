/*
 * Forwards to the owning game object, so owner_ must be set before any call.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"

Transform& Component::transform() const {
    return owner_->transform();
}

const std::string& Component::ObjectName() const {
    return owner_->name;
}

const std::string& Component::tag() const {
    return owner_->tag;
}
