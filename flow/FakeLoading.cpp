/*
 * Plays a sound on every enable, then lets a coroutine switch the object off.
 */
#include "flow/FakeLoading.h"

#include "core/AudioController.h"
#include "platform/GameObject.h"

void FakeLoading::OnEnable() {
    AudioController::PlayEffect(SoundEffect::LoadingScreen);
    StartCoroutine(HideLater());
}

Routine FakeLoading::HideLater() {
    co_await WaitSeconds{kShownFor};
    gameObject().SetActive(false);
}
