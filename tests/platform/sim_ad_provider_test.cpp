// The simulated advert provider on a bare runtime: fill and latency from its own seeded stream, its
// failure modes, the full-screen cards with the application pause around them, and the runtime holding
// the game still while the application is paused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/ads/SimAdProvider.h"
#include "platform/device/Device.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// By default each load fills, nothing takes time and no show fails, so a test passes just the
// values it is about.
SimAdConfig Sim(double fill = 1.0, double latencyMin = 0.0, double latencyMax = 0.0, double showFail = 0.0,
                std::uint64_t seed = 0) {
    SimAdConfig c;
    c.enabled = true;
    c.fill = fill;
    c.latencyMin = latencyMin;
    c.latencyMax = latencyMax;
    c.showFail = showFail;
    c.seed = seed;
    return c;
}

class SimProvider : public ::testing::Test {
protected:
    SimAdProvider& ads() { return rt.Get<SimAdProvider>(); }
    // Half is added before the cast cuts off the fraction, so the count is rounded: 0.05 s gives 3
    // frames and 1.1 s gives 66, whichever way the division errs.
    void Run(double seconds) { rt.RunFrames(static_cast<long long>(seconds / kStep + 0.5), kStep); }
    void Up(const SimAdConfig& config) {
        ads().Configure(config);
        ads().Initialize([this](const AdapterStatusMap& status) { adapters = status; });
        Run(1.1);
        ASSERT_TRUE(ads().initialized()) << "initialisation completes within a second";
    }
    // Loads one interstitial; "" when it filled, else the failure's message.
    struct Loaded {
        std::shared_ptr<InterstitialAd> ad;
        std::string error;
        bool done = false;
    };
    // Only starts the load. The result arrives in later frames, so the caller must call Run before
    // it reads done or error, and must hold on to the record until then.
    std::shared_ptr<Loaded> Load(const std::string& unit) {
        auto l = std::make_shared<Loaded>();
        l->ad = ads().CreateInterstitialAd(unit);
        // The listeners get a plain pointer because a shared one would close a ring: the record
        // holds the advert, the advert its listeners, and they the record, and none would ever be
        // freed.
        Loaded* raw = l.get();
        l->ad->OnAdLoaded.AddListener([raw] { raw->done = true; });
        l->ad->OnAdFailedToLoad.AddListener([raw](const AdError& e) {
            raw->done = true;
            raw->error = e.GetMessage();
        });
        l->ad->LoadAd(AdRequest{});
        return l;
    }

    Runtime rt;
    AdapterStatusMap adapters;
};

// The outcomes and completion times of 1000 loads started together.
std::vector<std::pair<bool, double>> ThousandLoads(std::uint64_t seed) {
    Runtime rt;
    SimAdProvider& ads = rt.Get<SimAdProvider>();
    ads.Configure(Sim(0.8, 0.3, 2.0, 0.02, seed));
    ads.Initialize({});
    // 70 frames are about 1.17 s, enough for the start-up, so the latencies below are measured
    // from the load and not from the end of initialisation.
    rt.RunFrames(70, kStep);
    // A slot that never completes keeps -1, which fails the lower time bound below. The size is
    // fixed here, so the pointers handed to the listeners stay valid.
    std::vector<std::pair<bool, double>> out(1000, {false, -1.0});
    std::vector<std::shared_ptr<InterstitialAd>> held;
    for (int i = 0; i < 1000; ++i) {
        held.push_back(ads.CreateInterstitialAd("unit"));
        auto* slot = &out[static_cast<std::size_t>(i)];
        held.back()->OnAdLoaded.AddListener([slot, &rt] { *slot = {true, rt.realtime}; });
        held.back()->OnAdFailedToLoad.AddListener([slot, &rt](const AdError&) {
            *slot = {false, rt.realtime};
        });
        held.back()->LoadAd(AdRequest{});
    }
    const double start = rt.realtime;
    // 130 frames are about 2.17 s, past the longest latency of 2 s.
    rt.RunFrames(130, kStep);
    for (auto& [filled, at] : out) {
        // Completions come at frame starts, so a time can be off from the drawn latency by up to a
        // step; both bounds allow for one.
        EXPECT_GE(at - start, 0.3 - kStep);
        EXPECT_LE(at - start, 2.0 + kStep);
    }
    return out;
}

TEST(SimProviderFill, ASeededThousandLoadsFillAboutTheirShareTheSameSeedTheSameSequence) {
    const auto first = ThousandLoads(11);
    int filled = 0;
    for (const auto& [f, at] : first)
        filled += f;
    // A fill of 0.8 makes 800 the expected count. The spread is the root of 1000 * 0.8 * 0.2,
    // about 12.6, so 40 either way is a little over three spreads.
    EXPECT_GE(filled, 760);
    EXPECT_LE(filled, 840);
    EXPECT_EQ(ThousandLoads(11), first);
    EXPECT_NE(ThousandLoads(12), first);
}

TEST(SimProviderFill, TheGamesDrawsDoNotMoveWithTheProvidersDraws) {
    Random::InitState(5);
    const float alone = Random::value();
    Random::InitState(5);
    (void)ThousandLoads(3);
    // Had the provider drawn from the shared generator, it would have moved on since it was seeded
    // again, and this first value would differ.
    EXPECT_EQ(Random::value(), alone);
}

TEST_F(SimProvider, ReportsOneAdapterNotReadyAndFailsLoadsWithMessages) {
    // A load asked for before initialisation waits for it.
    ads().Configure(Sim());
    auto early = Load("unit");
    Run(0.5);
    EXPECT_FALSE(early->done);
    // Initialize was not called before this; the load above has been waiting for it alone.
    Up(Sim());
    EXPECT_TRUE(early->done);
    EXPECT_TRUE(early->ad->IsLoaded());
    int notReady = 0;
    for (const auto& [name, state] : adapters)
        notReady += state == AdapterState::NotReady;
    EXPECT_EQ(notReady, 1);

    struct Case {
        const char* name;
        std::string unit;
        // Set only where the next load's outcome is forced; without it the fill of 1.0 decides.
        std::optional<AdOutcome> scripted;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"filled", "unit", std::nullopt, ""},
        {"empty unit id", "", std::nullopt, "Invalid ad unit id."},
        {"no fill", "unit", AdOutcome::NoFill, "No fill."},
        {"network failure", "unit", AdOutcome::Fail, "Network error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.scripted) ads().ScriptNext(*c.scripted);
        auto l = Load(c.unit);
        EXPECT_FALSE(l->done) << "completions come at a frame start, never inside the call";
        Run(0.05);
        EXPECT_TRUE(l->done);
        EXPECT_EQ(l->error, c.error);
        EXPECT_EQ(l->ad->IsLoaded(), c.error.empty());
    }
}

TEST_F(SimProvider, AFailedShowUsesTheAdvertUpExpiredOnesFailToo) {
    Up(Sim(1.0, 0.0, 0.0, 1.0));
    auto rewarded = ads().CreateRewardedAd("unit");
    std::string failed;
    rewarded->OnAdFailedToShow.AddListener([&](const AdError& e) { failed = e.GetMessage(); });
    rewarded->LoadAd(AdRequest{});
    Run(0.05);
    ASSERT_TRUE(rewarded->IsLoaded());
    rewarded->Show();
    Run(0.05);
    EXPECT_EQ(failed, "Internal error while showing the ad.");
    EXPECT_FALSE(rewarded->IsLoaded());
    EXPECT_EQ(ads().state(AdKind::Rewarded), AdState::Failed) << "used up: neither loaded nor loading";
    EXPECT_EQ(ads().screen().card, AdCard::None);

    // With show failures switched off, the only thing left to stop the second show is the advert's
    // age.
    ads().Configure(Sim());
    rewarded->LoadAd(AdRequest{});
    Run(0.05);
    // Moving the clock by hand ages the loaded advert without running the frames in between; the
    // extra second puts it past the limit.
    rt.realtime += SimAdProvider::kExpirySeconds + 1.0;
    Run(0.05);
    rewarded->Show();
    Run(0.05);
    EXPECT_EQ(failed, "The ad has expired.");
}

TEST_F(SimProvider, CardsPauseTheApplicationCountDownAndPayOnlyWhenRunToTheEnd) {
    Up(Sim());
    struct Case {
        const char* name;
        bool rewarded;
        double watch;      // seconds of real time before the close
        bool closeForced;  // the close button may not work yet
        bool closed;       // the card went
        int earned;
    };
    // An interstitial refuses to close at 2 s but closes at 5.1 s. A rewarded advert closes at
    // both times tried, but pays only in the run of 15.2 s.
    const std::vector<Case> cases = {
        {"interstitial closed too early: still up", false, 2.0, false, false, 0},
        {"interstitial after its countdown", false, 5.1, false, true, 0},
        {"rewarded closed early", true, 3.0, false, true, 0},
        {"rewarded watched to the end", true, 15.2, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int opened = 0, closedEvents = 0, earned = 0;
        // Starts at true so that a closed event that never came can't pass for a resumed
        // application.
        bool pausedAtClosedEvent = true;
        std::shared_ptr<InterstitialAd> inter;
        std::shared_ptr<RewardedAd> rew;
        if (c.rewarded) {
            rew = ads().CreateRewardedAd("unit");
            rew->OnAdOpening.AddListener([&] { ++opened; });
            rew->OnUserEarnedReward.AddListener([&](const AdReward&) { ++earned; });
            rew->OnAdClosed.AddListener([&] {
                ++closedEvents;
                pausedAtClosedEvent = rt.applicationPaused();
            });
            rew->LoadAd(AdRequest{});
        } else {
            inter = ads().CreateInterstitialAd("unit");
            inter->OnAdOpening.AddListener([&] { ++opened; });
            inter->OnAdClosed.AddListener([&] {
                ++closedEvents;
                pausedAtClosedEvent = rt.applicationPaused();
            });
            inter->LoadAd(AdRequest{});
        }
        Run(0.05);
        if (rew) rew->Show();
        if (inter) inter->Show();
        rt.Step(kStep);
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(rt.applicationPaused());
        const double gameTime = rt.time;
        Run(c.watch);
        EXPECT_EQ(rt.time, gameTime) << "no game time passes under a card";
        ads().CloseCard();
        Run(0.05);
        EXPECT_EQ(ads().screen().card == AdCard::None, c.closed);
        EXPECT_EQ(closedEvents, c.closed ? 1 : 0);
        EXPECT_EQ(earned, c.earned);
        if (c.closed) {
            EXPECT_FALSE(pausedAtClosedEvent) << "the resume comes before the closed event";
        } else {
            // CloseCard was refused in this case, so the card is taken down without regard to its
            // countdown, or it would still be up when the next case shows its own.
            ads().CloseCardNow();
            Run(0.05);
        }
    }
}

class CountsFrames : public Behaviour {
public:
    int updates = 0;
    bool waited = false;
    void Update() override { ++updates; }
    Routine WaitReal(double s) {
        co_await WaitSecondsRealtime{s};
        waited = true;
    }
};

TEST(ApplicationPause, NoGamePhaseRunsWhilePausedARealTimeWaitEndsAfterTheResume) {
    Runtime rt;
    CountsFrames& b = rt.CreateObject("Counter").AddComponent<CountsFrames>();
    rt.RunFrames(3, kStep);
    b.StartCoroutine(b.WaitReal(0.5));
    const int before = b.updates;
    rt.SetApplicationPause(true);
    // 60 frames are 1 s of real time, twice the wait, yet the routine is not resumed while the
    // game phases are held.
    rt.RunFrames(60, kStep);
    EXPECT_EQ(b.updates, before);
    EXPECT_FALSE(b.waited);
    // With the 3 frames before the pause the clock stands near 1.05 s; had it stopped during the
    // pause it would show 0.05.
    EXPECT_GT(rt.realtime, 0.9) << "the real time goes on";
    rt.SetApplicationPause(false);
    // One frame is enough for both: a single Update, and the end of the overdue wait.
    rt.Step(kStep);
    EXPECT_EQ(b.updates, before + 1);
    EXPECT_TRUE(b.waited);
}

TEST(AdConsent, TheConsentScenesSettersReachTheNetworksBeforeInitialisation) {
    Runtime rt;
    rt.Get<AdNetworkConsent>().SetHasUserConsent(true);
    // A false between two trues, so a value that landed in a neighbour's slot would show.
    rt.Get<AdNetworkConsent>().SetConsent(false);
    rt.Get<AdNetworkConsent>().SetGdprConsentMetaData(true);
    const SimAdProvider& ads = rt.Get<SimAdProvider>();
    EXPECT_FALSE(ads.initialized());
    EXPECT_EQ(ads.network(0), true);
    EXPECT_EQ(ads.network(1), false);
    EXPECT_EQ(ads.network(2), true);
    EXPECT_TRUE(Debug::CapturedContains("Advert consent: SetConsent false"));
}

}  // namespace
