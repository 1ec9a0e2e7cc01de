#pragma once
// Shows and hides a car's demand bubble; the scene binds both (the bubble goes when the car leaves
// the bay).
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class CarsDemandText : public Behaviour {
public:
    Ref<GameObject> demandCanvas;
    void OpenDemand() {
        if (GameObject* d = demandCanvas.get()) d->SetActive(true);
    }
    void CloseDemand() {
        if (GameObject* d = demandCanvas.get()) d->SetActive(false);
    }
};
