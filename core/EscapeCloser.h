#pragma once
// Escape (a gamepad's B too) backs out of whatever is on screen, one step per press: the topmost open
// panel is closed by pressing that panel's own close button, so it goes through the same path as a
// tap (the market's checkout goes back to the product lists, it does not close the market). With no
// panel open it presses the pause button, but only while that button is on screen to be pressed: a
// trade or a camera show that hides the display keeps Escape from pausing behind its back.
//
// The window hands a captured mouse back on the first Escape and keeps that press from the game, so
// every press seen here was meant for the game. The scene lists the panels and their close buttons;
// which one is topmost is the painting order (later in the hierarchy is in front). Update phase.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

class EscapeCloser : public Behaviour {
public:
    struct Panel {
        Ref<GameObject> panel;  // the object shown and hidden
        Ref<Button> close;      // its close (or back, or resume) button
    };
    std::vector<Panel> panels;
    Ref<Button> pauseButton;

    // What one press of Escape does now. True when it pressed a button.
    bool Escape();

    void Update() override;

private:
    // The open panel painted last, or null.
    const Panel* Topmost() const;
};
