/*
 * Start schedules one call of NOW, which switches the whole object off.
 */
#include "flow/load.h"

#include "platform/GameObject.h"

void load::Start() {
    Invoke(&load::NOW, kDelay, "NOW");
}

void load::NOW() {
    gameObject().SetActive(false);
}
