#pragma once
// A short loading overlay: whenever its object is shown it plays the loading sound (effect 14), waits
// 1.15 seconds of game time and hides its own object again.
#include "platform/Behaviour.h"
#include "platform/Routine.h"

class FakeLoading : public Behaviour {
public:
    static constexpr float kShownFor = 1.15f;

    void OnEnable() override;

private:
    Routine HideLater();
};
