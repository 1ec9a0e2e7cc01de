#pragma once
// Hides its own object when the Escape key (the phone's back key) is let go, so a help card closes
// with the back key. It only hides: time runs on as before.
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

class GoAwayAtEscapeKey : public Behaviour {
public:
    void Update() override {
        if (Input::GetKeyUp(KeyCode::Escape)) gameObject().SetActive(false);
    }
};
