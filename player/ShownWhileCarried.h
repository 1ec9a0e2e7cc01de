#pragma once
// Shows an object (the drop button) only while a loose object is being carried, so the screen offers
// "Drop" when there is something to drop. Lives on the carried object, which stays shown.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "player/PickupSystem.h"

class ShownWhileCarried : public Behaviour {
public:
    Ref<PickupSystem> item;
    Ref<GameObject> target;

    void LateUpdate() override {
        if (!target) return;
        const bool carried = item && item->equipped;
        if (target->activeSelf() != carried) target->SetActive(carried);
    }
};
