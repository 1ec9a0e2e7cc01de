#pragma once
// A context button: on a trigger volume near something the player can do once (take the bin), a scene
// event calls AssignSimpleButtonEvents to show `Button` and make it run RunSimpleButtonEvents, and
// nothing else: every listener the button had is dropped, so assigning twice still runs once per
// press. A press raises `ButtonEvents` and hides the button; with no events set it does nothing and
// the button stays. The button also hides when the player (tag "player") leaves the volume.
#include <string_view>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

class SimpleButtonEvents : public Behaviour {
public:
    Ref<::Button> Button;
    Event<> ButtonEvents;

    static constexpr std::string_view kPlayerTag = "player";

    void AssignSimpleButtonEvents();
    void RunSimpleButtonEvents();

    void OnTriggerExit(Collider& other) override;
};
