/*
 * Probe stores its target in `interactable` and Interact uses it up, so a press acts on what the
 * last probe found, not on a fresh ray. A hit target is stored even when it is not ready;
 * readiness decides only whether the button shows.
 */
#include "player/Interactor.h"

#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void Interactor::Awake() {
    mainCamera = Camera::main();
    screen = glm::vec2(0.5f, 0.5f);
}

void Interactor::Start() {
    Show(interactionButton, false);
}

void Interactor::Update() {
    Probe();
}

void Interactor::Probe() {
    // Switching `canInteract` off freezes the last result: the stored target and the button stay
    // as they were.
    if (!canInteract) return;
    if (Time::frameCount() % 5 != 0) return;
    // The camera may have been made after this probe woke, or replaced: take the current main one.
    if (!mainCamera) mainCamera = Camera::main();
    Camera* camera = mainCamera.get();
    if (!camera) return;
    ray = camera->ViewportPointToRay(glm::vec3(screen.x, screen.y, 0.0f));
    // The development view has no line drawing; `debug` is kept for the scene's sake.

    IInteractable* found = nullptr;
    if (Physics::Raycast(ray, hit, distance)) {
        if (Transform* t = hit.transform.get()) found = t->gameObject().GetComponent<IInteractable>();
    }
    if (found) {
        interactable = found;
        if (found->IsReady()) {
            Show(interactionButton, true);
            if (interactionInfo) interactionInfo->text = found->Info();
        } else {
            Show(interactionButton, false);
        }
        // Skips the clearing below, which is for a ray that met nothing usable.
        return;
    }
    nozle.reset();
    Show(nozleInteractButton, false);
    interactable.reset();
    Show(interactionButton, false);
}

// The target is dropped after its action, so a second press before the next probe does nothing.
void Interactor::Interact() {
    if (IInteractable* target = interactable.get()) target->Interact();
    interactable.reset();
    Show(interactionButton, false);
}

void Interactor::NozleInteract() {
    if (NozleInteractable* target = nozle.get()) target->Interact();
    nozle.reset();
    Show(nozleInteractButton, false);
}
