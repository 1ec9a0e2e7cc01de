/*
 * Runs the camera show for an unlocked counter. AnimateOnCounter aims both shots at the counter,
 * takes the display lock and starts the coroutine, which waits out any trade being decided,
 * alternates the shots on a timetable and reloads the active scene. The id in show_ marks a
 * running show and is what a second call uses to stop the first.
 */
#include "shop/CounterManager.h"

#include <string>

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "core/UIBinding.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "shop/Counter.h"
#include "shop/TradeManager.h"

namespace {
void Show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
void Show(const Ref<VirtualCamera>& cam, bool shown) {
    if (VirtualCamera* v = cam.get()) v->gameObject().SetActive(shown);
}
UIBinding* Display() {
    GameManager* hub = GameManager::instance.get();
    return hub ? hub->uiBinding.get() : nullptr;
}
GameObject* FirstPersonShot() {
    GameManager* hub = GameManager::instance.get();
    return hub ? hub->fpCamera.get() : nullptr;
}
}  // namespace

void CounterManager::AnimateOnCounter(int index) {
    GameManager* hub = GameManager::instance.get();
    if (!hub) return;
    // An index outside the hub's list and an empty slot both give null, and the call then ends
    // before any lock is taken.
    Counter* counter = index >= 0 && index < static_cast<int>(hub->counters.size())
                           ? hub->counters[static_cast<std::size_t>(index)].get()
                           : nullptr;
    if (!counter) {
        Debug::LogWarning("CounterManager: no counter " + std::to_string(index) + " to show");
        return;
    }
    target = counter->transform();
    particle = counter->particle;
    for (const Ref<VirtualCamera>& shot : {vCameraNear, vCameraFar})
        if (VirtualCamera* v = shot.get()) {
            v->follow = target;
            v->lookAt = target;
        }
    if (show_) StopCoroutine(show_);
    // Taken before the coroutine starts, since that may first wait on a trade for any length of
    // time.
    if (UIBinding* display = Display()) display->Hold(UiHold::UnlockShow);
    show_ = StartCoroutine(CRUnlockShow());
}

Routine CounterManager::CRUnlockShow() {
    // The player decides the trade under way first; its lingering reaction shot may run into the show.
    co_await WaitUntil{[] {
        GameManager* hub = GameManager::instance.get();
        const TradeManager* trade = hub ? hub->tradeManager.get() : nullptr;
        return !trade || !trade->focusingOrOpen();
    }};
    // Read after the wait, so time spent on a trade doesn't eat into the timetable.
    const double start = Time::timeAsDouble();
    // Frame steps of float seconds add up just short of a step's time; a sliver that short counts as due.
    auto step = [start](int k) {
        // Times are measured from start, not from the previous step: step(2) is due at start + 2.1
        // even if step(1) came a frame late.
        return WaitUntil{[start, k] { return Time::timeAsDouble() >= start + kSteps[k] - 1e-5; }};
    };

    if (UIBinding* display = Display()) display->Hold(UiHold::UnlockShow);
    if (GameObject* fp = FirstPersonShot()) fp->SetActive(false);
    Show(vCameraFar, true);
    co_await step(1);

    AudioController::PlayEffect(SoundEffect::CounterUnlocked);
    Show(particle, true);
    if (UIBinding* display = Display()) display->Hold(UiHold::UnlockShow);
    Show(vCameraFar, false);
    Show(vCameraNear, true);
    co_await step(2);

    Show(vCameraFar, true);
    Show(vCameraNear, false);
    co_await step(3);

    Show(vCameraFar, false);
    Show(vCameraNear, true);
    co_await step(4);

    Show(vCameraFar, true);
    Show(vCameraNear, false);
    co_await step(5);

    Show(vCameraFar, false);
    Show(vCameraNear, false);
    if (UIBinding* display = Display()) display->Release(UiHold::UnlockShow);
    // The first-person shot comes back after both show shots are hidden, undoing the start of the
    // show.
    if (GameObject* fp = FirstPersonShot()) fp->SetActive(true);
    Show(particle, false);
    // Cleared before the load is requested, so showing() is already false from here.
    show_ = 0;
    SceneManager::LoadScene(SceneManager::GetActiveScene().name());
}
