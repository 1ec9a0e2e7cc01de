#pragma once
// The pump's demand gauge: a second needle that marks the litres the car in the bay wants, on a scale
// of 168 degrees at 0 litres to -98 degrees at 80 litres (the pump's own needle uses the same scale).
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class LitreMeter : public Behaviour {
public:
    Ref<Transform> customerNeedle;

    static constexpr float kZeroAngle = 168.0f;

    void CustomerDemand(float demand);
    float Calcdemand(float demand) const { return demand * 266.0f / 80.0f; }
    // The needle's angle for a demand.
    float DemandAngle(float demand) const { return kZeroAngle - Calcdemand(demand); }
};
