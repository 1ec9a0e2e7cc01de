#pragma once
// A relay on an object that a cut-scene shows and hides: it raises `onShown` when the object is shown
// (OnEnable) and `onHidden` when it is hidden (OnDisable, also as the object is destroyed), so a
// cut-scene's activation track triggers game actions at chosen moments. Either event may be empty.
#include "platform/Behaviour.h"
#include "platform/Event.h"

class TimeLineEvents : public Behaviour {
public:
    Event<> onShown;
    Event<> onHidden;

    void OnEnable() override;
    void OnDisable() override;
};
