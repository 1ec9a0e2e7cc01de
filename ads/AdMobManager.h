#pragma once
// The advert manager: the one object through which the game reaches the advert SDK (AdService), apart
// from the app-open adverts (AppOpenAdManager.h), which call it themselves. It initialises the SDK at
// start-up, keeps one banner at the top of the screen, loads and shows one interstitial and one
// rewarded advert at a time and loads each again after it was shown, tags requests as child-directed
// when told to, and on a resume of the application asks the app-open manager for an advert unless a
// full-screen advert was just on screen. Every request is logged with a fixed line, also written to
// the reward dispatcher's status label (AddsMain).
//
// Lives on the advert object that survives scene loads (made in "Splash", scenes/AdvertObject.h); the
// first manager made is `Instance`. Its designer settings (testing, child-directed, open adverts,
// don't-initialise) are set before creation: the unit ids are chosen at creation from them. Its timed
// waits are in real time, so they run on while game time is slowed. All SDK events arrive at the start
// of a frame, on the main thread.
#include <memory>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ads/AdService.h"

class AdMobManager : public Behaviour {
public:
    static Ref<AdMobManager> Instance;

    bool dontInitializeAdMob = false;
    bool isTestingActive = false;
    bool isChildDirected = false;
    bool shouldUseOpenAds = true;

    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<BannerView> RectBannerView;
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<InterstitialAd> interstitial;

    std::string adUnitIdInterstitial;
    std::string adUnitIdReward;
    std::string adUnitIdBanner;
    std::string adUnitIdRectBanner;

    bool RectBannerState = false;
    bool BannerState = false;
    bool IsInterstitialRunning = false;

    std::string interstitialTestId_android;
    std::string rewardTestId_android;
    std::string bannerTestId_android;
    std::string appOpenAd_android;

    // The properties over the three flags.
    bool BannerstateCheck() const { return BannerState; }
    void BannerstateCheck(bool value) { BannerState = value; }
    bool RectBannerstateCheck() const { return RectBannerState; }
    void RectBannerstateCheck(bool value) { RectBannerState = value; }
    bool CheckInterstitialState() const { return IsInterstitialRunning; }
    void CheckInterstitialState(bool value) { IsInterstitialRunning = value; }

    void InitializingAds();
    void AssignIdsBasedOnPlatform();
    AdRequest Request() const { return AdRequest{}; }
    void CallStandardBanner();
    void DestroyBanner();
    void DestroyRectBanner();
    void ShowOrHideBanner(bool state);
    void ShowOrHideRectBanner(bool state);
    // Bindable; nothing in the game binds it (the app-open dismissal starts the same routine).
    void ResumeBannerStateAfterOpenAds();
    void RequestRectBanner();
    void RequestInterstitial();
    void showInterstitial();
    void RequestReward();
    void showReward();

    // Whether the current interstitial / rewarded advert is still loading (the entry points ask before
    // requesting one again, which would cancel it).
    bool interstitialLoading() const { return interstitialLoading_; }
    bool rewardedLoading() const { return rewardedLoading_; }

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    enum class Kind { Banner, Interstitial, Reward, RectBanner };
    // The common steps of every request: the log and status lines, the child-directed tag.
    void CommonSteps(Kind kind, const std::string& unitId);
    void RegisterBannerHandlers(BannerView& view);
    Routine StandardBanner();
    Routine ResetFullScreenFlag();
    Routine ResumeBanners();
    void OnInitialized(const AdapterStatusMap& status);

    bool interstitialLoading_ = false;
    bool rewardedLoading_ = false;
};
