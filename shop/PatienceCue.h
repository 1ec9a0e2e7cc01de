#pragma once
// The patience cue beside a waiting customer's demand: a ring that drains as its patience runs out.
// In the last quarter it also blinks and shows an exclamation mark, so the warning does not rest on
// colour alone. Reads the customer every frame; changes nothing of it.
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

class Customer;

class PatienceCue : public Behaviour {
public:
    Ref<Customer> customer;
    Ref<Image> ring;
    Ref<Text> warning;  // "!" shown near the end
    float warnBelow = 0.25f;
    float blinkPeriod = 0.5f;

    // Patience left as a fraction of what it started with, in [0, 1].
    static float Fraction(float left, float start);

    void Update() override;

private:
    float blink_ = 0.0f;
};
