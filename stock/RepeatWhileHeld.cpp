/*
 * Turns one steady press into a run of clicks: Update compares the HoldButton's state with held_,
 * starts the count on the first held frame, and Stop ends it from Update or OnDisable.
 */
#include "stock/RepeatWhileHeld.h"

#include "forecourt/HoldButton.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/UI.h"

void RepeatWhileHeld::Awake() {
    button_ = GetComponent<Button>();
    hold_ = GetComponent<HoldButton>();
    if (!hold_) hold_ = gameObject().AddComponent<HoldButton>();
}

void RepeatWhileHeld::Update() {
    HoldButton* hold = hold_.get();
    Button* button = button_.get();
    if (!hold || !button) return;
    if (!hold->held()) {
        if (held_) Stop();
        return;
    }
    if (!held_) {
        held_ = true;
        heldFor_ = 0.0;
        nextAt_ = delay;
        repeats_ = 0;
        return;
    }
    heldFor_ += Time::unscaledDeltaTime();
    // Catches up after a slow frame: with delay 0.4 and period 0.08, reaching 0.58 s in one frame
    // presses at 0.4, 0.48 and 0.56. The period must be above zero for the loop to end.
    while (heldFor_ >= nextAt_) {
        // Held long enough: the button repeats, and its tap at the release is not one more.
        button->interactable = true;
        button->onClick.Invoke();
        button->interactable = false;
        ++repeats_;
        nextAt_ += period;
    }
}

void RepeatWhileHeld::OnDisable() {
    if (held_) Stop();
}

void RepeatWhileHeld::Stop() {
    held_ = false;
    // Without a repeat the button was never switched off here, so a short tap leaves interactable
    // alone.
    if (Button* button = button_.get(); button && repeats_ > 0) button->interactable = true;
}
