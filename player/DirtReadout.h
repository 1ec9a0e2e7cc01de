#pragma once
// The readout over a solar panel: the dirt left in whole percent, rounded up, or "Clean!" once no
// dirt is left. A panel with any dirt left reads at least "Dirt 1%", so "0%" never shows beside dirt
// a player can still rub off. LateUpdate, after the panel's rub of the frame.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"
#include "player/SolarPanel.h"

class DirtReadout : public Behaviour {
public:
    Ref<SolarPanel> panel;
    Ref<Text> text;

    // The caption for a remaining fraction of dirt (SolarPanel::GetDirtAmount).
    static std::string Caption(float left);

    void LateUpdate() override;
};
