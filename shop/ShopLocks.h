#pragma once
// The marker on a category that is still locked. The interaction probe names it ("Category Locked")
// and pressing does nothing; it only tells the player why that part of the shop cannot be used yet.
// Its collider sits on its own object. The counter of its category hides it once activated.
#include <string>

#include "platform/GameObject.h"
#include "player/IInteractable.h"

class ShopLocks : public Behaviour, public IInteractable {
public:
    void Interact() override {}
    bool IsReady() override { return true; }
    std::string Info() override {
        info = "Category Locked";
        return info;
    }

private:
    std::string info;
};
