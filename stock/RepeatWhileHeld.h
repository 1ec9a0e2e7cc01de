#pragma once
// A button that repeats while it is held, as an order's plus and minus do: a tap presses it once (the
// button's own tap); held on it for `delay` seconds, it is pressed again every `period` seconds until
// the press ends or slides off it. The release of a press that has repeated adds no press of its own.
// Reads the press through the HoldButton on the same object; real time, so a paused game repeats too.
#include "platform/Behaviour.h"
#include "platform/Ref.h"

class Button;
class HoldButton;

class RepeatWhileHeld : public Behaviour {
public:
    float delay = 0.4f;
    float period = 0.08f;

    int repeats() const { return repeats_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Stop();

    Ref<Button> button_;
    Ref<HoldButton> hold_;
    double heldFor_ = 0.0;
    double nextAt_ = 0.0;
    int repeats_ = 0;
    bool held_ = false;
};
