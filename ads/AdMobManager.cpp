/*
 * Drives the banner, interstitial and rewarded adverts through the SDK service. Start begins
 * initialisation, and its completion sends the first round of requests. Each request builds an
 * advert object, attaches its listeners, passes through CommonSteps and only then loads. Closing
 * an interstitial or a rewarded advert requests the next one. Both full-screen kinds share
 * IsInterstitialRunning, which OnApplicationPause reads so that the resume after such an advert
 * does not bring up an app-open one as well.
 */
#include "ads/AdMobManager.h"

#include <fmt/format.h>

#include "ads/AddIds.h"
#include "ads/AddsMain.h"
#include "ads/AppOpenAdManager.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

Ref<AdMobManager> AdMobManager::Instance;

namespace {
// Looked up on each call instead of being kept, so a call goes to the service of the runtime that
// is current at that moment.
AdService& Sdk() {
    return Runtime::Current().Get<AdService>();
}
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
// The wait between two passes of the loop in StandardBanner.
constexpr double kBannerRetrySeconds = 1.0;
constexpr double kFullScreenFlagSeconds = 0.1;
constexpr double kBannerResumeSeconds = 2.0;
}  // namespace

void AdMobManager::Awake() {
    // The first manager keeps the place: a later one leaves Instance alone but still picks its own
    // unit ids.
    if (!Instance) Instance = this;
    AssignIdsBasedOnPlatform();
}

// A manager that is not the Instance leaves the app-open adverts alone when it goes.
void AdMobManager::OnDestroy() {
    // The app-open adverts were this run's: they go with the manager that asked for them.
    if (Instance.get() == this) AppOpenAdManager::Forget();
}

// Awake calls this once, so a later change of isTestingActive has no effect on the ids until it is
// called again.
void AdMobManager::AssignIdsBasedOnPlatform() {
    if (isTestingActive) {
        adUnitIdBanner = bannerTestId_android;
        // Testing has no id of its own for the rectangle; both banner shapes share one test id.
        adUnitIdRectBanner = bannerTestId_android;
        adUnitIdInterstitial = interstitialTestId_android;
        adUnitIdReward = rewardTestId_android;
    } else {
        adUnitIdBanner = AddIds::adMobBanner_Android_Id;
        adUnitIdRectBanner = AddIds::adMobRectBanner_Android_Id;
        adUnitIdInterstitial = AddIds::adMobInterstitial_Android_Id;
        adUnitIdReward = AddIds::adMobRewardVideo_Android_Id;
    }
}

void AdMobManager::Start() {
    if (!dontInitializeAdMob) InitializingAds();
}

void AdMobManager::InitializingAds() {
    // The completion holds a Ref and tests it before use, so an answer that comes after the
    // manager is gone does nothing.
    Ref<AdMobManager> self(this);
    Sdk().Initialize([self](const AdapterStatusMap& status) {
        if (AdMobManager* m = self.get()) m->OnInitialized(status);
    });
}

void AdMobManager::OnInitialized(const AdapterStatusMap& status) {
    // Adapter states are only logged; one that is not ready does not hold back the requests below.
    for (const auto& [name, state] : status) {
        if (state == AdapterState::NotReady) Debug::Log("Adapter: " + name + " not ready.");
        if (state == AdapterState::Ready) Debug::Log("Adapter: " + name + " is initialized.");
    }
    RequestInterstitial();
    RequestReward();
    CallStandardBanner();
    // Being child-directed wins here: with it set, no app-open advert is loaded even when
    // shouldUseOpenAds is on.
    if (shouldUseOpenAds && !isChildDirected) AppOpenAdManager::Instance().LoadAd();
}

// Called after the advert object is made and before its LoadAd, so the child-directed
// configuration is in place when the load goes out.
void AdMobManager::CommonSteps(Kind kind, const std::string& unitId) {
    // The three tables are indexed by the number behind Kind (Banner 0, Interstitial 1, Reward 2,
    // RectBanner 3), so a reordered or added kind needs all of them changed to match.
    static constexpr const char* kLog[] = {
        "Requesting  Banner  With Testing Active ", "Requesting  Interstitial  With Testing Active ",
        "Requesting  Reward  With Testing Active ", "Requesting Rect Banner  With Testing Active "};
    // Differs from kLog only in the rectangle's entry, which has two spaces after "Requesting".
    static constexpr const char* kLabel[] = {
        "Requesting  Banner  With Testing Active ", "Requesting  Interstitial  With Testing Active ",
        "Requesting  Reward  With Testing Active ", "Requesting  Rect Banner  With Testing Active "};
    static constexpr const char* kChild[] = {"Banner  ", "Interstitial  ", "Reward  ", "Rect Banner  "};
    const int k = static_cast<int>(kind);
    const std::string tail = std::string(TrueFalse(isTestingActive)) + "  Id : " + unitId;
    Debug::Log(kLog[k] + tail);
    // The status label is optional: without a dispatcher the line goes to the log alone.
    if (AddsMain* dispatcher = AddsMain::Instance.get()) dispatcher->SetStatus(kLabel[k] + tail);
    if (isChildDirected) {
        Debug::Log(std::string("Child Directed Setting On ----------------------------- ") + kChild[k]);
        Sdk().SetRequestConfiguration(RequestConfiguration{true});
    }
}

// Shared by both banner shapes. The listeners only log, so a failed load leaves the view in place
// and starts no new request.
void AdMobManager::RegisterBannerHandlers(BannerView& view) {
    view.OnAdLoaded.AddListener(
        *this, [](int hash) { Debug::Log("HandleAdLoaded event received" + std::to_string(hash)); });
    view.OnAdFailedToLoad.AddListener(
        *this, [](const AdError&) { Debug::Log("HandleFailedToReceiveAd event received with message: "); });
    view.OnAdOpening.AddListener(*this, [] { Debug::Log("HandleAdOpened event received"); });
    view.OnAdClosed.AddListener(*this, [] { Debug::Log("HandleAdClosed event received"); });
}

void AdMobManager::CallStandardBanner() {
    // Scenes ask for the banner through AddsCalling whether or not the SDK was initialised, so the
    // check is needed here as well as in Start.
    if (dontInitializeAdMob) return;
    StartCoroutine(StandardBanner());
}

Routine AdMobManager::StandardBanner() {
    Debug::Log("----------------yes--------------");
    // The body sets bannerView, so the loop normally ends at the check after the first wait. If
    // DestroyBanner runs during that second, say 0.4 s in, the check finds no view and builds
    // another. When a banner already exists the routine only logs and ends.
    while (!bannerView) {
        Debug::Log("----------------no--------------");
        bannerView = Sdk().CreateBannerView(adUnitIdBanner, AdSize::AdaptiveFullWidth, AdPosition::Top);
        RegisterBannerHandlers(*bannerView);
        CommonSteps(Kind::Banner, adUnitIdBanner);
        bannerView->LoadAd(Request());
        co_await WaitSecondsRealtime{kBannerRetrySeconds};
    }
}

void AdMobManager::DestroyBanner() {
    if (!bannerView) return;
    bannerView->Destroy();
    // Clearing the pointer is what lets the next StandardBanner build a banner, since its loop
    // runs only while there is none.
    bannerView.reset();
}

void AdMobManager::DestroyRectBanner() {
    if (!RectBannerView) return;
    RectBannerView->Destroy();
    RectBannerView.reset();
}

void AdMobManager::ShowOrHideBanner(bool state) {
    // With no view the call is ignored and BannerState keeps its old value, so the flag records
    // only changes that reached a banner.
    if (!bannerView) return;
    if (state)
        bannerView->Show();
    else
        bannerView->Hide();
    BannerState = state;
}

void AdMobManager::ShowOrHideRectBanner(bool state) {
    if (!RectBannerView) return;
    if (state)
        RectBannerView->Show();
    else
        RectBannerView->Hide();
    RectBannerState = state;
}

void AdMobManager::ResumeBannerStateAfterOpenAds() {
    StartCoroutine(ResumeBanners());
}

// The views are looked at after the wait: a banner destroyed in the meantime is skipped, and one
// created in the meantime is shown.
Routine AdMobManager::ResumeBanners() {
    co_await WaitSecondsRealtime{kBannerResumeSeconds};
    ShowOrHideBanner(true);
    ShowOrHideRectBanner(true);
}

// Keeps the flag up for 0.1 s of real time after the advert has gone. A resume notice arriving
// within that time still finds it true, and OnApplicationPause asks for no app-open advert.
Routine AdMobManager::ResetFullScreenFlag() {
    co_await WaitSecondsRealtime{kFullScreenFlagSeconds};
    IsInterstitialRunning = false;
}

void AdMobManager::RequestRectBanner() {
    if (dontInitializeAdMob) return;
    // The old rectangle goes first, so at most one exists however often this is called.
    DestroyRectBanner();
    // The rectangle is requested on the banner's id; its own id only appears in the lines.
    RectBannerView = Sdk().CreateBannerView(adUnitIdBanner, AdSize::MediumRectangle, AdPosition::BottomLeft);
    RegisterBannerHandlers(*RectBannerView);
    CommonSteps(Kind::RectBanner, adUnitIdRectBanner);
    RectBannerView->LoadAd(Request());
}

void AdMobManager::RequestInterstitial() {
    // An earlier interstitial is destroyed even if it is still loading, so callers that want it to
    // finish check interstitialLoading() first.
    if (interstitial) interstitial->Destroy();
    interstitial = Sdk().CreateInterstitialAd(adUnitIdInterstitial);
    InterstitialAd& ad = *interstitial;
    ad.OnAdLoaded.AddListener(*this, [this] {
        // Both load outcomes clear the flag, so it is true only between LoadAd and its answer.
        interstitialLoading_ = false;
        Debug::Log("HandleAdLoaded event received");
    });
    ad.OnAdFailedToLoad.AddListener(*this, [this](const AdError&) {
        interstitialLoading_ = false;
        Debug::Log("HandleFailedToReceiveAd event received with message: ");
    });
    ad.OnAdOpening.AddListener(*this, [this] {
        Debug::Log("HandleAdOpened event received");
        IsInterstitialRunning = true;
    });
    ad.OnAdClosed.AddListener(*this, [this] {
        Debug::Log("HandleAdClosed event received");
        // The delayed reset runs on its own, while the replacement is requested in this same step.
        StartCoroutine(ResetFullScreenFlag());
        if (interstitial) interstitial->Destroy();
        RequestInterstitial();
    });
    CommonSteps(Kind::Interstitial, adUnitIdInterstitial);
    // Set before LoadAd: set afterwards, it could overwrite the false written by a completion that
    // had already run.
    interstitialLoading_ = true;
    ad.LoadAd(Request());
}

// Anything but a loaded interstitial leads to a new request, even one still loading.
// AddsCalling::showAds tests IsLoaded first and so reaches the Show branch.
void AdMobManager::showInterstitial() {
    if (dontInitializeAdMob) return;
    if (interstitial && interstitial->IsLoaded())
        interstitial->Show();
    else
        RequestInterstitial();
}

void AdMobManager::RequestReward() {
    // The assignment gives up this manager's share of the previous advert object.
    rewardedAd = Sdk().CreateRewardedAd(adUnitIdReward);
    RewardedAd& ad = *rewardedAd;
    ad.OnAdLoaded.AddListener(*this, [this] {
        rewardedLoading_ = false;
        Debug::Log("HandleRewardedAdLoaded event received");
    });
    ad.OnAdFailedToLoad.AddListener(*this, [this](const AdError&) {
        rewardedLoading_ = false;
        Debug::Log("HandleRewardedAdFailedToLoad event received with message: ");
        StartCoroutine(ResetFullScreenFlag());
    });
    ad.OnAdOpening.AddListener(*this, [this] {
        Debug::Log("HandleRewardedAdOpening event received");
        IsInterstitialRunning = true;
    });
    // No new request is made here. The spent advert stays in rewardedAd until a later call finds
    // it not loaded and asks again.
    ad.OnAdFailedToShow.AddListener(*this, [this](const AdError& error) {
        Debug::Log("HandleRewardedAdFailedToShow event received with message: " + error.GetMessage());
        StartCoroutine(ResetFullScreenFlag());
    });
    // Only logs; the payout is made when the advert closes, through AddsMain::RewardSystem.
    ad.OnUserEarnedReward.AddListener(*this, [](const AdReward& reward) {
        Debug::Log(
            fmt::format("HandleRewardedAdRewarded event received for {} {}", reward.Amount, reward.Type));
    });
    ad.OnAdClosed.AddListener(*this, [this] {
        Debug::Log("HandleRewardedAdClosed event received");
        StartCoroutine(ResetFullScreenFlag());
        // Without a dispatcher nothing is paid, but the next rewarded advert is still requested.
        if (AddsMain* dispatcher = AddsMain::Instance.get()) dispatcher->RewardSystem();
        RequestReward();
    });
    CommonSteps(Kind::Reward, adUnitIdReward);
    rewardedLoading_ = true;
    ad.LoadAd(Request());
}

void AdMobManager::showReward() {
    if (dontInitializeAdMob) return;
    if (rewardedAd && rewardedAd->IsLoaded())
        rewardedAd->Show();
    else
        RequestReward();
}

// Runs for both directions, but only a resume can show an advert. A full-screen advert that is
// open, or closed less than 0.1 s ago, stops it here; ShowAdIfAvailable then checks that a fresh
// one is at hand.
void AdMobManager::OnApplicationPause(bool paused) {
    Debug::Log(std::string("Application is paused ") + TrueFalse(paused) + "    --------------------------" +
               TrueFalse(IsInterstitialRunning));
    if ((!isChildDirected || shouldUseOpenAds) && !paused && !IsInterstitialRunning)
        AppOpenAdManager::Instance().ShowAdIfAvailable();
}
