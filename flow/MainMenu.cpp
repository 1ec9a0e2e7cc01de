/*
 * Runs the menu's music, links and the path from Play into the game. Loading raises loading_ and
 * starts LoadAsync, which requests the advert, waits briefly, then passes the scene load's
 * progress to SetBar every frame.
 */
#include "flow/MainMenu.h"

#include <algorithm>
#include <exception>

#include "ads/AddsCalling.h"
#include "core/AudioController.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/ui/UI.h"

void MainMenu::Start() {
    if (AudioController* audio = AudioController::instance.get()) audio->PlayMusicLoop(0);
}

void MainMenu::playLevel() {
    Loading();
}

void MainMenu::Loading() {
    // Play tapped again while the game loads: the load already running carries on alone.
    if (loading_) return;
    // Set before the coroutine starts and not cleared here, so this menu object starts one load at
    // most.
    loading_ = true;
    if (GameObject* screen = LoadingScreen.get()) screen->SetActive(true);
    SetBar(0.0f);
    StartCoroutine(LoadAsync());
}

void MainMenu::SetBar(float value) {
    GameObject* screen = LoadingScreen.get();
    if (!screen) return;
    Transform* barObject = screen->transform().GetChild(1);
    if (!barObject) return;
    if (Slider* bar = barObject->gameObject().GetComponent<Slider>()) bar->SetValue(value);
}

Routine MainMenu::LoadAsync() {
    showAds();
    co_await WaitSeconds{kAdvertWait};
    const std::shared_ptr<AsyncOperation> operation = SceneManager::LoadSceneAsync("Gameplay");
    while (!operation->isDone) {
        // Progress 0.45 gives a half-full bar; 1.0 would give about 1.11, which the clamp cuts to
        // 1.
        SetBar(std::clamp(operation->progress / kFullAt, 0.0f, 1.0f));
        co_await NextFrame{};
    }
    if (GameObject* screen = LoadingScreen.get()) screen->SetActive(false);
}

void MainMenu::showAds() {
    // A standard exception stops here; otherwise it would leave LoadAsync before the scene load
    // begins.
    try {
        AddsCalling::showAds();
    } catch (const std::exception&) {
        Debug::Log("Ads Error");
    }
}

void MainMenu::Privacy_Policy() {
    Device::OpenURL(privacyPolicy);
}

void MainMenu::More_Games() {
    Device::OpenURL(MoreGames);
}

void MainMenu::Rate_Us() {
    Device::OpenURL(RateUs);
}
