#pragma once
// Hides an object; bound to the end event of a text animation so that a pop-up goes away by itself.
#include "platform/GameObject.h"
#include "platform/Ref.h"

class DisableAnimatedText : public Behaviour {
public:
    Ref<GameObject> object;
    void DisableObject() {
        if (object) object->SetActive(false);
    }
};
