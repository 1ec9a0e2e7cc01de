#pragma once
// Turns trigger contacts into scene-configured events: on a trigger volume, each contact of an object
// whose tag is one of `Tag` (exact strings; an empty list counts nothing) raises TriggerEnter, then
// TriggerStay for every physics step it stays inside, then TriggerExit. With
// `shouldFollowTriggerRotation`, an entering object first takes this object's world rotation, so the
// entry's listeners already see it turned. Physics phase.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Event.h"

class TriggerRelay : public Behaviour {
public:
    bool shouldFollowTriggerRotation = false;
    std::vector<std::string> Tag;
    Event<> TriggerEnter;
    Event<> TriggerStay;
    Event<> TriggerExit;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool Counts(const Collider& other) const;
};
