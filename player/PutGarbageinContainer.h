#pragma once
// On the station bin. It is offered by the interaction probe only while the carried bin is full,
// because the probe finds enabled colliders only and the bin's own collider is off until the third
// piece of litter is picked (the scene starts it off: an empty bin must not pay out). Emptying the
// carried bin hides the "put it in the bin" prompt and the bin-full notice and picture, switches the
// collider off again, resets the fill counter, pays 100 experience, hides the carried bin and shows
// the station bin's model, and plays the bin's sound.
//
// `resetCount` is the carried bin's fill counter: 1 empty, one more per piece, 4 or more full.
// `dustbinFullText` is, despite its name, the hub's `putgarbageinBin` prompt (taken at Start).
#include <string>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/physics/BoxCollider.h"
#include "player/IInteractable.h"

class PutGarbageinContainer : public Behaviour, public IInteractable {
public:
    std::string info;
    Ref<GameObject> dustinBin;
    Ref<GameObject> playerDustbin;
    int resetCount = 1;
    Ref<BoxCollider> garbageBincollider;
    Ref<GameObject> dustbinFullText;

    static constexpr int kXp = 100;

    std::string Info() override { return info; }
    bool IsReady() override { return true; }
    void Interact() override;

    void Start() override;

private:
    Ref<GameObject> fullNotice_;
    Ref<GameObject> fullPicture_;
};
