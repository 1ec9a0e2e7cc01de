#pragma once
// A delayed hider: hides its own object 4 seconds of game time after start-up (the splash's
// "Loading…" caption). The class keeps the lowercase name the scenes know it by.
#include "platform/Behaviour.h"

class load : public Behaviour {
public:
    static constexpr float kDelay = 4.0f;

    void NOW();
    void Start() override;
};
