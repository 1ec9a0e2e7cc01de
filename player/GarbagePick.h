#pragma once
// On every piece of litter (each litter template carries one, on the object whose collider the
// interaction probe hits). Picking a piece puts it in the bin the player carries: the station bin's
// fill counter goes up, the piece's animated twin (the object of the same name in the spawner's
// `garbageItemsAnimated`) plays, the piece goes, and the player earns 5 experience. From the third
// piece since the bin was last emptied the carried bin is full: the station bin's collider is switched
// on (so the probe offers it), and the bin-full notice and picture show. Picking is never refused: a
// fourth piece still earns its 5 points.
//
// References come from the hub at Start. Only a piece the spawner made lowers its count.
#include <string>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/physics/BoxCollider.h"
#include "player/IInteractable.h"

class GarbageSystem;
class PutGarbageinContainer;

class GarbagePick : public Behaviour, public IInteractable {
public:
    std::string info;
    Ref<GarbageSystem> garbageSystem;
    Ref<PutGarbageinContainer> putGarbagein;
    Ref<BoxCollider> garbageBincollider;
    Ref<GameObject> dustbinFullText;
    Ref<GameObject> garbageimg;

    static constexpr const char* kPrompt = "Pick the Garbage";
    static constexpr int kXp = 5;
    // The fill counter at which the carried bin is full (it starts at 1: three pieces fill it).
    static constexpr int kFull = 4;

    std::string Info() override {
        info = kPrompt;
        return info;
    }
    bool IsReady() override { return true; }
    void Interact() override;
    void PlayAnimationOfGarbage();

    void Start() override;

    // Whether the spawner made this piece (a hand-placed one was not).
    bool spawned() const { return static_cast<bool>(spawnedBy_); }

private:
    friend class GarbageSystem;
    Ref<GarbageSystem> spawnedBy_;
};
