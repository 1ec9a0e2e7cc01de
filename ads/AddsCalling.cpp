/*
 * Picks the best advert on hand when the game asks for one: a rewarded request falls back to the
 * interstitial, and that to the in-house panel. A miss also requests a new advert of the missing
 * kind, unless one is already loading. The manager is looked up anew on each call, so no reference
 * to it outlives a call.
 */
#include "ads/AddsCalling.h"

#include "ads/AdMobManager.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace {
AdMobManager& Manager() {
    AdMobManager* manager = AdMobManager::Instance.get();
    if (!manager) throw MissingReference("no advert manager is loaded");
    return *manager;
}

void ShowInHouseAdvert() {
    GameObject* big = GameObject::Find("Big");
    if (!big) throw MissingReference("no active object named Big");
    // Children are reached by index, so reordering those under Big changes what is switched on.
    Transform* panel = big->transform().GetChild(1);
    if (!panel) throw MissingReference("Big has no child 1");
    panel->gameObject().SetActive(true);
    Transform* frame = panel->GetChild(0);
    Transform* content = frame ? frame->GetChild(0) : nullptr;
    if (!content) throw MissingReference("Big's child 1 has no child 0 under its child 0");
    content->gameObject().SetActive(true);
}
}  // namespace

void AddsCalling::showAds() {
    AdMobManager& manager = Manager();
    if (!manager.interstitial) throw MissingReference("the advert manager has no interstitial");
    if (manager.interstitial->IsLoaded()) {
        manager.showInterstitial();
        return;
    }
    if (!manager.interstitialLoading()) manager.RequestInterstitial();
    ShowInHouseAdvert();
}

void AddsCalling::ShowReward() {
    AdMobManager& manager = Manager();
    if (!manager.rewardedAd) throw MissingReference("the advert manager has no rewarded advert");
    if (manager.rewardedAd->IsLoaded()) {
        manager.showReward();
        return;
    }
    if (!manager.rewardedLoading()) manager.RequestReward();
    // Goes through the whole interstitial path, so one press can leave both a rewarded and an
    // interstitial request running.
    showAds();
}

void AddsCalling::LoadBanner() {
    Manager().CallStandardBanner();
}

void AddsCalling::DestroyBanner() {
    Manager().DestroyBanner();
}
