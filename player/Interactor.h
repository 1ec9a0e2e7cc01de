#pragma once
// The interaction probe: on one frame in five (Update, when the frame count is a multiple of 5) it
// casts a ray of `distance` units from the centre of the main camera's view. A ready IInteractable on
// the hit object shows the on-screen interaction button with its caption; anything else hides it.
// Between probes the button keeps what the last probe set. The button's press calls Interact(),
// which performs the target's action and hides the button until the next probe.
#include <string>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UI.h"
#include "player/IInteractable.h"
#include "player/NozleInteractable.h"

class Camera;

class Interactor : public Behaviour {
public:
    float distance = 2.5f;
    bool debug = false;
    bool canInteract = true;
    Ref<IInteractable> interactable;
    Ref<GameObject> interactionButton;
    Ref<Text> interactionInfo;
    Ref<NozleInteractable> nozle;
    Ref<GameObject> nozleInteractButton;
    Ref<Text> nozleInteractionInfo;

    // Bound to the presses of the two buttons.
    void Interact();
    void NozleInteract();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Probe();

    glm::vec2 screen{0.5f, 0.5f};
    Ref<Camera> mainCamera;
    RaycastHit hit;
    Ray ray;
};
