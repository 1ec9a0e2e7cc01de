#pragma once
// A car the player can wave on: using it resumes the car's path follower. A car being served that is
// sent off this way ends its service, so a later Finish pays for nothing.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/path/SplineFollower.h"
#include "player/IInteractable.h"

class CarInteract : public Behaviour, public IInteractable {
public:
    std::string info;

    void Interact() override;
    bool IsReady() override { return true; }
    std::string Info() override { return "Show " + info + " inventory"; }

    void Start() override;

private:
    Ref<SplineFollower> carSpline;
};
