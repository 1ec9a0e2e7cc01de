#pragma once
// A one-shot UI animation for pop-ups (the cash and experience gains): it plays from the start every
// time its object is shown, rises by `rise` reference pixels and fades its text out over `length`
// seconds of game time, then raises `onEnd`, the clip's end event (which usually hides the object).
#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Color.h"
#include "platform/Event.h"

class PopupAnimation : public Behaviour {
public:
    float length = 1.2f;
    glm::vec2 rise{0.0f, 70.0f};
    bool fade = true;
    Event<> onEnd;

    void OnEnable() override;
    void Update() override;
    float progress() const { return length > 0 ? t_ / length : 1.0f; }

private:
    float t_ = 0.0f;
    bool ended_ = false;
    bool captured_ = false;
    glm::vec2 start_{0.0f};
    float baseAlpha_ = 1.0f;
};
