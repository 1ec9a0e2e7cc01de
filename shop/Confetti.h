#pragma once
// The shower over a newly unlocked counter: each child piece shoots up from the counter top, drifts
// out, tumbles down and starts again, each on a phase and heading of its own, so the shower never
// pulses. Only the pieces' local positions, turns and sizes change, from a clock restarted every time
// the shower is shown. Game time: a paused game holds it.
#include "platform/Behaviour.h"

class Confetti : public Behaviour {
public:
    float baseHeight = 1.1f;  // where the pieces start, above the object
    float height = 1.0f;      // how much higher the top of their flight is
    float radius = 1.2f;      // how far out they drift
    float period = 1.7f;      // seconds of one piece's flight
    float spin = 420.0f;      // degrees per second of tumbling

    void OnEnable() override;
    void Update() override;

private:
    void Place();

    float elapsed_ = 0.0f;
};
