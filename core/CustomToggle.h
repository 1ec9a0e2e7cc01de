#pragma once
// A two-state switch (the settings panel's music and effects switches). The scene wires its button to
// Toggle and its onToggle to whatever the switch controls, and draws the switch from onToggle too; no
// code of the switch does either. Main thread, from button presses and the owner's OnEnable.
#include "platform/Behaviour.h"
#include "platform/Event.h"

class CustomToggle : public Behaviour {
public:
    bool isOn = false;
    Event<bool> onToggle;

    // Flips the state and reports the new one.
    void Toggle();
    // Sets the state and reports it, also when it does not change (so listeners re-apply it).
    void Init(bool state);
};
