/*
 * Moves the nozzle between the world and the player's hand holder. Start takes the holder and the
 * pump-side collider from the game hub; Interact frees the player's movement, calls PickUp to
 * attach the nozzle, then announces it through pickedUp. Drop undoes the attachment, and inHand
 * tells a nozzle really hanging from the hand from one merely flagged as picked.
 */
#include "forecourt/PickObjects.h"

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "flow/TutorialManager.h"
#include "forecourt/Slerper.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerInputs.h"

void PickObjects::Start() {
    TakeReferences();
}

void PickObjects::TakeReferences() {
    if (GameManager* hub = GameManager::instance.get()) {
        gunContainer = hub->gunContainer;
        pumpCollider = hub->nozzlePlacementCollider;
    }
    slerper_ = GetComponent<Slerper>();
}

void PickObjects::Interact() {
    // Tries the hub again if the hand holder was not available at Start.
    if (!gunContainer) TakeReferences();
    TutorialManager* tutorial = TutorialManager::Instance.get();
    if (tutorial) tutorial->SetTutorialText("Now wait and Put the fuel nozel in car's fuel cork");
    PlayerInputs* inputs = tutorial ? tutorial->PlayerInputs.get() : nullptr;
    // Without a tutorial, or when it has no inputs set, the player's own component is used
    // instead.
    if (!inputs)
        if (GameManager* hub = GameManager::instance.get())
            if (Transform* p = hub->player.get()) inputs = p->GetComponent<PlayerInputs>();
    if (inputs) inputs->AllowMovement = true;
    if (Transform* first = transform().GetChild(0))
        if (auto* states = first->GetComponent<Animator>()) states->Play("none");
    PickUp();
    if (BoxCollider* c = pumpCollider.get()) c->SetEnabled(true);
    AudioController::PlayEffect(SoundEffect::NozzlePickedUp);
    pickedUp.Invoke();
}

void PickObjects::PickUp() {
    // A flight home still under way would carry the nozzle off the hand.
    if (Slerper* s = slerper_.get()) s->Stop();
    isPicked = true;
    if (BoxCollider* c = coll.get()) c->isTrigger = true;
    transform().SetParent(gunContainer.get(), true);
    // SetParent has kept the world pose, so clearing the local one is what snaps the nozzle onto
    // the holder.
    transform().localPosition = glm::vec3(0.0f);
    transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    transform().localScale = glm::vec3(1.0f);
}

void PickObjects::Drop() {
    isPicked = false;
    transform().SetParent(nullptr, true);
    if (BoxCollider* c = coll.get()) c->isTrigger = false;
}

// The flag alone is not enough: Tank::Interact detaches the nozzle and leaves isPicked true, so
// the parent is checked as well.
bool PickObjects::inHand() const {
    const Transform* hand = gunContainer.get();
    return isPicked && hand && transform().parent() == hand;
}
