#include "player/PutGarbageinContainer.h"

#include "core/AudioController.h"
#include "core/GameManager.h"

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void PutGarbageinContainer::Start() {
    garbageBincollider = GetComponent<BoxCollider>();
    if (GameManager* hub = GameManager::instance.get()) {
        dustbinFullText = hub->putgarbageinBin;
        fullNotice_ = hub->dustbinFullText;
        fullPicture_ = hub->dustbinGarbageimg;
    }
}

void PutGarbageinContainer::Interact() {
    Show(dustbinFullText, false);
    // The notice and the picture say the bin is full; once it is emptied they would only mislead.
    Show(fullNotice_, false);
    Show(fullPicture_, false);
    if (garbageBincollider) garbageBincollider->SetEnabled(false);
    resetCount = 1;
    if (GameManager::instance) GameManager::instance->AddXp(kXp);
    Show(playerDustbin, false);
    Show(dustinBin, true);
    AudioController::PlayEffect(SoundEffect::LitterInBin);
}
