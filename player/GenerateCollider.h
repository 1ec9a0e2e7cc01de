#pragma once
// A one-shot designer tool: GenerateChildColliders gives every shown, enabled mesh renderer on this
// object and below it that has no collider of its own a mesh collider of its mesh (logging each), and
// RemoveChildColliders takes every collider on this object and below it away. Either then removes
// this behaviour at once, so do not touch it after the call.
#include "platform/Behaviour.h"

class GenerateCollider : public Behaviour {
public:
    void GenerateChildColliders();
    void RemoveChildColliders();
};
