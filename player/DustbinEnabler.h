#pragma once
// Shows or hides one bin on request of a scene event (the carried bin when the player takes it, the
// station bin's model while it is carried).
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class DustbinEnabler : public Behaviour {
public:
    Ref<GameObject> dustBin;
    void EnableDustbin() {
        if (dustBin) dustBin->SetActive(true);
    }
    void DisableDustbin() {
        if (dustBin) dustBin->SetActive(false);
    }
};
