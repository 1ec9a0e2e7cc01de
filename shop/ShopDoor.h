#pragma once
// The door sign the player opens and closes the shop at. Opening starts the customers coming (through
// the hub's shopManager) and swings the leaves open; closing sends every customer away and swings them
// shut. After each use the sign rests for `cooldown` seconds of game time, offering no prompt. The hub
// closes the shop at scene start on the first shop level (Toggle, without the rest).
//
// onToggled tells the scene's sign faces (and whatever else follows the shop's state) that the shop
// has just opened (true) or closed (false); it is raised on every open and close, repeats included.
// The sign's collider sits on the sign's own object.
#include <string>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "player/IInteractable.h"

class PhysicalDoor;

class ShopDoor : public Behaviour, public IInteractable {
public:
    bool isOpened = true;
    float cooldown = 10.0f;
    bool isReady = true;
    Ref<PhysicalDoor> door;  // may be absent
    Event<bool> onToggled;

    void Interact() override;
    bool IsReady() override { return isReady; }
    std::string Info() override { return isOpened ? "Close Shop" : "Open Shop"; }

    // Opens (true) or closes (false) the shop without the cooldown; the state it is already in is
    // applied again.
    void Toggle(bool state);

private:
    void Apply(bool state);
    Routine Cooldown();
};
