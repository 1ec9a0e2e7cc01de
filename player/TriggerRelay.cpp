/*
 * Each trigger callback passes the other object's tag through Counts before raising its event. The
 * tag is checked afresh every time, so an object retagged while inside can enter without raising
 * the exit event, or the reverse.
 */
#include "player/TriggerRelay.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"

bool TriggerRelay::Counts(const Collider& other) const {
    const std::string& tag = other.gameObject().tag;
    return std::find(Tag.begin(), Tag.end(), tag) != Tag.end();
}

void TriggerRelay::OnTriggerEnter(Collider& other) {
    if (!Counts(other)) return;
    if (shouldFollowTriggerRotation) other.transform().SetRotation(transform().rotation());
    TriggerEnter.Invoke();
}

void TriggerRelay::OnTriggerStay(Collider& other) {
    if (Counts(other)) TriggerStay.Invoke();
}

void TriggerRelay::OnTriggerExit(Collider& other) {
    if (Counts(other)) TriggerExit.Invoke();
}
