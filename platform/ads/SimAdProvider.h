#pragma once
// The simulated advert provider: the one AdService of the game, made with the runtime and idle until
// the advert manager initialises it. Nothing leaves the machine: fill, latency and failures are drawn
// here, from a random stream of its own (the game's own draws are the same with adverts on or off).
//
// Clock: the runtime's real time (Runtime::realtime: wall time in the window, the fixed steps
// headless), read at the start of each frame (FrameStart), where every due event and completion is
// delivered. FrameStart runs also while the application is paused.
//
// Loads: initialisation completes 0.1 to 1 s after it is asked for. A load completes after a latency
// drawn from [latencyMin, latencyMax]; it fills with probability `fill` ("No fill." otherwise). An
// empty unit id always fails ("Invalid ad unit id."). A load asked for before initialisation has
// completed waits for it (and for ever when it is never asked for). The scenario
// runner and tests can script the next load's outcome (ScriptNext), which then draws nothing.
// Shows: a show fails with probability `showFail` ("Internal error while showing the ad."), and an
// advert loaded more than kExpirySeconds ago fails ("The ad has expired."); either way the advert is
// used up (not loaded, not loading). The app-open advert's 4-hour rule is its manager's, not this.
//
// Full-screen cards (AdScreen): an interstitial counts down 5 s and is closable after that; a rewarded
// advert counts down 15 s, raises the user-earned event when it runs out and is closable at any time
// (closed early, no user-earned event); an app-open advert is closable at once. As a device does, the
// provider pauses the application as a card opens (Runtime::SetApplicationPause(true), after the
// opening/presented event) and resumes it as the card closes (SetApplicationPause(false), inside the
// close call), then raises the closed/dismissed event at the next frame start. While paused the runtime
// runs no game phase (Runtime.h).
//
// Banners: shown as soon as they load, unless hidden; a tap raises their opening and closed events.
// Consent: three simulated networks keep the values they are given, before initialisation too.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"

// The --ads setting. `enabled` false: the manager is told not to initialise the SDK.
struct SimAdConfig {
    bool enabled = false;
    double fill = 0.8;
    double latencyMin = 0.3;
    double latencyMax = 2.0;
    double showFail = 0.02;
    std::uint64_t seed = 0;
    // Overrides of the advert manager's settings, applied as its scene object is made.
    std::optional<bool> testing;
    std::optional<bool> childDirected;
    std::optional<bool> openAds;
};

// What an advert kind is doing, as the scenario runner asks for it.
enum class AdKind { Interstitial, Rewarded, AppOpen, Banner, Rect };
enum class AdState { None, Loading, Loaded, Failed, Showing, Shown, Hidden };
const char* AdStateName(AdState state);

// How the next load ends, when scripted.
enum class AdOutcome { Fill, NoFill, Fail };

class SimAdProvider final : public AdService, public AdScreen {
public:
    explicit SimAdProvider(Runtime& runtime);
    ~SimAdProvider() override;

    // Unit ids the provider serves: the production ones and the test ones.
    static constexpr const char* kBannerId = "sim-banner";
    static constexpr const char* kInterstitialId = "sim-interstitial";
    static constexpr const char* kRewardedId = "sim-rewarded";
    static constexpr const char* kTestBannerId = "sim-test-banner";
    static constexpr const char* kTestInterstitialId = "sim-test-interstitial";
    static constexpr const char* kTestRewardedId = "sim-test-rewarded";
    static constexpr const char* kTestAppOpenId = "sim-test-appopen";

    static constexpr double kExpirySeconds = 3600.0;
    static constexpr double kInterstitialSeconds = 5.0;
    static constexpr double kRewardedSeconds = 15.0;
    static constexpr double kRewardAmount = 10.0;
    static constexpr const char* kRewardType = "coins";

    void Configure(const SimAdConfig& config);
    const SimAdConfig& config() const { return config_; }
    bool initialized() const { return initialized_; }

    // ---- AdService
    void Initialize(std::function<void(const AdapterStatusMap&)> completion) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void SetHasUserConsent(bool consent) override { networks_[0] = consent; }
    void SetConsent(bool consent) override { networks_[1] = consent; }
    void SetGdprConsentMetaData(bool consent) override { networks_[2] = consent; }
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;
    void LoadAppOpenAd(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                       AppOpenCompletion completion) override;
    AdScreen& adScreen() override { return *this; }

    // ---- AdScreen
    const AdScreenState& screen() const override { return screen_; }
    void TapBanner() override;
    void TapRect() override;
    void CloseCard() override;

    // ---- RuntimeService
    void FrameStart(double realtime) override;

    // ---- for tests and the scenario runner
    void ScriptNext(AdOutcome outcome) { scripted_.push_back(outcome); }
    // Closes the card whether or not its close button works yet (a closed-early rewarded advert).
    void CloseCardNow();
    AdState state(AdKind kind) const;
    const std::optional<bool>& network(int index) const { return networks_[index]; }
    bool childDirectedTag() const { return configuration_.tagForChildDirectedTreatment; }
    // Advert objects still held by someone.
    int liveAdverts() const;
    int loadsStarted() const { return loadsStarted_; }
    double now() const { return now_; }

    struct Slot;  // one advert's provider-side state (SimAdProvider.cpp)

private:
    void TapView(AdKind kind);
    struct Pending {
        double due;
        std::function<void()> fire;
    };
    void Later(double delay, std::function<void()> fire);
    // Starts a load of `slot`; `done(ok, message)` runs when it completes.
    void StartLoad(const std::shared_ptr<Slot>& slot, std::function<void(const AdError*)> done);
    // Whether a show of `slot` fails now, and why; a failing show uses the advert up.
    std::optional<AdError> ShowFails(Slot& slot);
    void OpenCard(const std::shared_ptr<Slot>& slot);
    void Track(const std::shared_ptr<Slot>& slot);
    void RefreshBanners();
    double Uniform(double min, double max);

    Runtime& runtime_;
    SimAdConfig config_;
    std::mt19937_64 random_;
    bool initializing_ = false;
    bool initialized_ = false;
    RequestConfiguration configuration_;
    std::optional<bool> networks_[3];
    std::deque<AdOutcome> scripted_;
    std::vector<Pending> pending_;
    std::vector<std::function<void()>> waitingForInit_;
    std::vector<Pending> due_;  // kept for its room: the frames with nothing due allocate nothing
    std::vector<std::weak_ptr<Slot>> slots_;
    std::shared_ptr<Slot> latest_[5];
    std::shared_ptr<Slot> card_;
    AdScreenState screen_;
    double now_ = 0.0;
    int loadsStarted_ = 0;
    std::uint32_t nextHash_ = 0x5a17;
};
