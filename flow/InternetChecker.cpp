#include "flow/InternetChecker.h"

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"

Ref<InternetChecker> InternetChecker::instance;

void InternetChecker::Start() {
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void InternetChecker::Update() {
    // A duplicate waiting for its destruction at the end of the frame does nothing.
    if (instance.get() != this) return;
    const bool reachable = Device::NetworkReachable();
    if (Transform* child = transform().GetChild(0)) {
        GameObject& panel = child->gameObject();
        if (panel.activeSelf() == reachable) panel.SetActive(!reachable);
    }
    if (reachable && !load && SceneManager::GetActiveScene().name() == "Splash")
        StartCoroutine(LoadScene("MainMenu"));
}

Routine InternetChecker::LoadScene(std::string sceneName) {
    load = true;
    co_await WaitSeconds{kMenuDelay};
    operation = SceneManager::LoadSceneAsync(sceneName);
    // One frame at a time until the load is done (the handle lives on in `operation`).
    while (!operation->isDone)
        co_await NextFrame{};
}

void InternetChecker::Quit() {
    Application::Quit();
}
