#pragma once
// The advertising SDK as the game's advert classes call it: initialisation with a per-adapter status
// report, a request configuration with a child-directed tag, the consent setters of the three mediated
// networks, banner views (an adaptive banner as wide as the screen at the top, a medium rectangle at
// the bottom left), interstitial, rewarded and app-open adverts with their load, show and destroy calls
// and their events. Only these calls and events exist; anything else about a network is the
// provider's own working.
//
// One runtime service (Runtime.h lists its place) implements it: the simulated provider of
// SimAdProvider.h, reached as `Runtime::Get<AdService>()`. The window reaches what it draws through
// `adScreen()` (AdScreen.h).
//
// Threads and timing: every call is made on the main thread, and every event and completion is
// delivered on the main thread at the start of a frame (the service's FrameStart), never from inside
// the call that caused it, so a handler may start routines, load scenes or call the service again.
// An advert object that was destroyed, or that nothing holds any longer, gets no more events.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/Runtime.h"
#include "platform/ads/AdScreen.h"

// A plain request: the game sends no extras.
struct AdRequest {};

// Why a load or a show failed.
struct AdError {
    std::string message;
    const std::string& GetMessage() const { return message; }
};

struct AdReward {
    double Amount = 0.0;
    std::string Type;
};

enum class AdapterState { NotReady, Ready };
// Adapter name -> its state, as the initialisation completion reports it.
using AdapterStatusMap = std::map<std::string, AdapterState>;

struct RequestConfiguration {
    bool tagForChildDirectedTreatment = false;
};

enum class AdPosition { Top, BottomLeft };
enum class AdSize { AdaptiveFullWidth, MediumRectangle };
enum class ScreenOrientation { Portrait, Landscape };

// A banner: loads when asked and is shown by the provider as soon as it has loaded.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    // The sender's hash code, as the loaded handler logs it.
    virtual int GetHashCode() const = 0;

    Event<int> OnAdLoaded;  // the sender's hash code
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<const AdError&> OnAdFailedToShow;
    Event<const AdReward&> OnUserEarnedReward;
    Event<> OnAdClosed;
};

// An app-open advert, handed over loaded by AdService::LoadAppOpenAd.
class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;
    virtual void Show() = 0;

    Event<> OnAdDidPresentFullScreenContent;
    Event<> OnAdDidDismissFullScreenContent;
    Event<const AdError&> OnAdFailedToPresentFullScreenContent;
    Event<> OnAdDidRecordImpression;
    Event<const std::string&, std::int64_t> OnPaidEvent;  // currency code, value
};

class AdService : public RuntimeService {
public:
    // Starts the SDK; `completion` gets the adapter status map once it is up.
    virtual void Initialize(std::function<void(const AdapterStatusMap&)> completion) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;

    // The mediated networks' consent setters. Taken at any time, before initialisation too (the consent
    // question comes first).
    virtual void SetHasUserConsent(bool consent) = 0;       // the first network's flag
    virtual void SetConsent(bool consent) = 0;              // the second network's flag
    virtual void SetGdprConsentMetaData(bool consent) = 0;  // the third network's GDPR metadata

    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
    // Loads an app-open advert; `completion` gets the advert, or null and the error.
    using AppOpenCompletion = std::function<void(std::shared_ptr<AppOpenAd>, const AdError*)>;
    virtual void LoadAppOpenAd(const std::string& unitId, ScreenOrientation orientation,
                               const AdRequest& request, AppOpenCompletion completion) = 0;

    // What the window draws and the taps it hands back.
    virtual AdScreen& adScreen() = 0;
};
