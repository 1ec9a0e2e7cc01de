#pragma once
// flow/: the game's flow outside play itself — the scene sequence, consent, the tutorial, the reward
// wheel and the cut-scenes. Each behaviour sits on an object of the scene that uses it and is driven
// by that scene's buttons and events.
//
// WheelOfFortune: a wheel graphic of `segments` equal segments that a scene button spins (Spin). The
// wheel turns about its own z axis for `spinDuration` full turns plus a drawn number of segments, eased
// along `spinCurve` (elapsed fraction of the spin -> fraction of the angle turned), in game time, so it
// slows with the time scale. It always stops at anglePerItem x itemNumber plus whole turns, whatever
// angle it started from: segment k (counted from 1) is the one under a pointer at the top when the
// wheel stands at anglePerItem x (k - 1); a positive z angle turns the wheel anticlockwise on screen.
//
// Whoever wants the result registers its callbacks before each spin (both are cleared when a spin
// ends, and registrations while it runs are ignored); onSpinEnded gets itemNumber + 1. The spin itself
// grants nothing. Hiding the wheel ends a running spin unreported (callbacks cleared, ready to spin
// again); showing it sets its rotation back to zero. Main thread only; Spin is bound to a button.
#include <functional>

#include "platform/Behaviour.h"
#include "platform/anim/AnimationCurve.h"

class WheelOfFortune : public Behaviour {
public:
    int segments = 6;
    int spinDuration = 4;  // seconds of a spin, and also its number of full turns
    AnimationCurve spinCurve;
    bool spinning = false;
    float anglePerItem = 0.0f;  // 360 / segments in whole degrees: 51, not 51.43, for 7
    int randomTime = 0;         // the spin time of the current spin
    int itemNumber = 0;         // the drawn segment, from 0
    std::function<void()> onSpinStarted;
    std::function<void(int)> onSpinEnded;

    // Starts a spin unless one is running.
    void Spin();
    // Both store `action` for the next spin, only while no spin is running.
    void OnSpinStarted(std::function<void()> action);
    void OnSpinEnded(std::function<void(int)> action);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine CRSpin(float time, float targetAngle);
};
