/*
 * Both methods store the state before listeners hear of it.
 */
#include "core/CustomToggle.h"

void CustomToggle::Toggle() {
    isOn = !isOn;
    onToggle.Invoke(isOn);
}

void CustomToggle::Init(bool state) {
    isOn = state;
    onToggle.Invoke(isOn);
}
