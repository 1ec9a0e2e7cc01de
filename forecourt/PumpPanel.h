#pragma once
// The pump panel's own upkeep: it marks the chosen fuel's button, says on the fill control whether
// fuel is flowing, and whatever way the panel goes away (Close, Finish, Escape, a scene change) it
// stops the pump, gives the nozzle its collider back and leaves an unsettled car's filler usable, so
// the nozzle can always be picked up again. While it is open the on-screen controls and the play
// display are held hidden (the display's UI lock), so the panel is the one thing to use.
#include <array>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

class FuelTypes;
class UIBinding;

class PumpPanel : public Behaviour {
public:
    Ref<FuelTypes> pump;
    // The Normal, High Octane and Diesel buttons' images, in that order.
    std::array<Ref<Image>, 3> fuelButtons;
    std::array<Color, 3> fuelColours{};
    Ref<Text> fillCaption;
    Ref<UIBinding> display;

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
};
