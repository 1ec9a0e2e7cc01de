/*
 * Shows a button wired to this object's events, and hides it after a press or when the player
 * leaves the trigger.
 */
#include "player/SimpleButtonEvents.h"

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"

void SimpleButtonEvents::AssignSimpleButtonEvents() {
    ::Button* button = Button.get();
    if (!button) return;
    button->gameObject().SetActive(true);
    // Earlier listeners are cleared so that repeated assigning does not run the events twice per
    // press.
    button->onClick.RemoveAllListeners();
    SimpleButtonEvents* self = this;
    button->onClick.AddListener(*this, [self] { self->RunSimpleButtonEvents(); });
}

void SimpleButtonEvents::RunSimpleButtonEvents() {
    if (ButtonEvents.empty()) return;
    ButtonEvents.Invoke();
    if (::Button* button = Button.get()) button->gameObject().SetActive(false);
}

void SimpleButtonEvents::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    if (::Button* button = Button.get()) button->gameObject().SetActive(false);
}
