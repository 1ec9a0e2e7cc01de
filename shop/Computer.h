#pragma once
// The shop computer: the interaction probe names it "Marketplace", and using it raises onActivated,
// which the scene binds to opening the supplier market. During the tutorial it can only be used once
// the scene has allowed it (CanIntrect, bound to scene events); a finished tutorial always allows it.
// The tutorial also keeps the computer's mesh collider, on the computer's own object, switched off
// until its steps release it.
#include <string>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "player/IInteractable.h"

class Computer : public Behaviour, public IInteractable {
public:
    Event<> onActivated;
    bool canIntrect = false;

    void Interact() override;
    bool IsReady() override { return true; }
    std::string Info() override { return "Marketplace"; }
    // Bound to scene events: whether the computer may be used before the tutorial is finished.
    void CanIntrect(bool state) { canIntrect = state; }

    // The tutorial's finished flag (its TutorialState 1), read afresh each time.
    static bool TutorialFinished();
};
