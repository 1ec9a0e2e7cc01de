/*
 * Loads app-open adverts, shows one on request and replaces it once it is used. A load stores the
 * advert with its time, ShowAdIfAvailable presents it while it is fresh, and its dismissal or
 * failure drops it and loads again. Banner changes go through AdMobManager::Instance and are
 * skipped when there is none.
 */
#include "ads/AppOpenAdManager.h"

#include <fmt/format.h>

#include "ads/AdMobManager.h"
#include "ads/AddIds.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

std::unique_ptr<AppOpenAdManager> AppOpenAdManager::instance;

AppOpenAdManager& AppOpenAdManager::Instance() {
    if (!instance) instance = std::make_unique<AppOpenAdManager>();
    return *instance;
}

void AppOpenAdManager::Forget() {
    // The next Instance() call starts afresh, with no advert and a zero clockOffset.
    instance.reset();
}

bool AppOpenAdManager::IsAdAvailable() const {
    // The limit itself is too old: an advert loaded at 10:00:00 is available at 13:59:59 but not
    // at 14:00:00.
    return ad && UtcNow() - loadTime < kAvailableFor;
}

void AppOpenAdManager::LoadAd() {
    const AdRequest request;
    AdMobManager* manager = AdMobManager::Instance.get();
    const bool testing = manager && manager->isTestingActive;
    AD_UNIT_ID = testing ? manager->appOpenAd_android : AddIds::adMob_AppOpenAd_Android_Id;
    Debug::Log(std::string("Using Ad open Ad With Testing  ") + (testing ? "True" : "False") +
               " Id =" + AD_UNIT_ID);
    std::weak_ptr<char> alive = alive_;
    Runtime::Current().Get<AdService>().LoadAppOpenAd(
        AD_UNIT_ID, ScreenOrientation::Landscape, request,
        [this, alive](std::shared_ptr<AppOpenAd> loaded, const AdError* error) {
            // The callback captures a raw this, so this test has to come before any member is
            // touched.
            if (alive.expired()) return;
            if (error) {
                Debug::Log(fmt::format("Failed to load the ad. (reason: {0})", error->GetMessage()));
                return;
            }
            ad = std::move(loaded);
            Debug::Log("App open ad loaded");
            loadTime = UtcNow();
        });
}

void AppOpenAdManager::ShowAdIfAvailable() {
    // The advert stays in `ad` while it is on screen, so without isShowingAd a second resume would
    // attach the handlers again and show it twice.
    if (!IsAdAvailable() || isShowingAd) return;
    RegisterHandlers(*ad);
    ad->Show();
}

void AppOpenAdManager::RegisterHandlers(AppOpenAd& shown) {
    shown.OnAdDidPresentFullScreenContent.AddListener([this] {
        Debug::Log("Displayed app open ad");
        isShowingAd = true;
        if (AdMobManager* m = AdMobManager::Instance.get()) {
            m->ShowOrHideBanner(false);
            m->ShowOrHideRectBanner(false);
        }
    });
    shown.OnAdDidDismissFullScreenContent.AddListener([this] {
        Debug::Log("Closed app open ad");
        // With the advert dropped, IsAdAvailable is false until the new load completes, so a
        // resume in between shows nothing.
        ad.reset();
        isShowingAd = false;
        if (AdMobManager* m = AdMobManager::Instance.get()) m->ResumeBannerStateAfterOpenAds();
        LoadAd();
    });
    shown.OnAdFailedToPresentFullScreenContent.AddListener([this](const AdError& error) {
        Debug::Log(fmt::format("Failed to present the ad (reason: {0})", error.GetMessage()));
        // isShowingAd needs no reset here, as only the presented event sets it.
        ad.reset();
        LoadAd();
    });
    shown.OnAdDidRecordImpression.AddListener([] { Debug::Log("Recorded ad impression"); });
    shown.OnPaidEvent.AddListener([](const std::string& currency, std::int64_t value) {
        Debug::Log(fmt::format("Received paid event. (currency: {0}, value: {1}", currency, value));
    });
}
