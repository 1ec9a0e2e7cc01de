// App-open adverts in testing mode: which resumes bring one (not the one with a full-screen advert's
// close, nor one just after it; one a second later does), the 4-hour availability on the UTC clock, no
// second one during or right after one, the banners hidden meanwhile and back 2 s of real time after,
// the child-directed settings, and the empty production id outside testing mode.
#include "tests/ads/AdvertFixture.h"

#include <chrono>

#include "ads/AddsCalling.h"
#include "ads/AdsOpenTest.h"

namespace {

using namespace std::chrono_literals;

class AppOpen : public AdvertTest {
protected:
    void Resume() {
        rt.SetApplicationPause(true);
        rt.SetApplicationPause(false);
        rt.Step(kStep);
    }
    AdCard Card() { return ads().adScreen().screen().card; }
    void Close() {
        ads().CloseCard();
        rt.Step(kStep);
    }
};

TEST_F(AppOpen, OnlyAResumeWellAfterAFullScreenAdvertShowsOne) {
    Boot(SureAds(true), "Gameplay");
    ASSERT_TRUE(AppOpenAdManager::Instance().IsAdAvailable());
    AddsCalling::showAds();
    rt.Step(kStep);
    ASSERT_EQ(Card(), AdCard::Interstitial);
    Run(SimAdProvider::kInterstitialSeconds + 0.1);
    Close();  // the resume comes with the close
    EXPECT_EQ(Card(), AdCard::None);
    Run(0.05);
    Resume();
    EXPECT_EQ(Card(), AdCard::None) << "0.05 s after the close";
    Run(1.0);
    Resume();
    EXPECT_EQ(Card(), AdCard::AppOpen) << "a second after the close";
}

TEST_F(AppOpen, AnAdvertLoadedThreeHoursFiftyNineAgoIsShown) {
    Boot(SureAds(true), "MainMenu");
    AppOpenAdManager::Instance().clockOffset += 3h + 59min;
    Resume();
    EXPECT_EQ(Card(), AdCard::AppOpen);
}

TEST_F(AppOpen, AnAdvertLoadedFourHoursAgoIsNotShown) {
    Boot(SureAds(true), "MainMenu");
    AppOpenAdManager::Instance().clockOffset += 4h;
    Resume();
    EXPECT_EQ(Card(), AdCard::None);
    EXPECT_EQ(Count("Using Ad open Ad With Testing  True Id =sim-test-appopen"), 1) << "nor loaded again";
}

TEST_F(AppOpen, NoSecondOneDuringOneNorRightAfterItClosesWithTheBannersBackTwoSecondsLater) {
    Boot(SureAds(true), "Gameplay");
    manager().RequestRectBanner();
    rt.Step(kStep);
    manager().ShowOrHideRectBanner(false);  // a rectangle hidden before comes back too
    Resume();
    ASSERT_EQ(Card(), AdCard::AppOpen);
    EXPECT_FALSE(ads().adScreen().screen().banner);
    EXPECT_FALSE(manager().BannerState);
    EXPECT_FALSE(manager().RectBannerState);
    Resume();
    Resume();
    EXPECT_EQ(Count("Displayed app open ad"), 1);
    Close();  // the new one loads at once (zero latency), while the close's resume has come and gone
    Run(0.2);
    EXPECT_EQ(Card(), AdCard::None);
    EXPECT_EQ(Count("Displayed app open ad"), 1);
    EXPECT_EQ(Count("App open ad loaded"), 2);
    Run(1.6);
    EXPECT_FALSE(ads().adScreen().screen().banner) << "1.8 s after the close";
    Run(0.3);
    EXPECT_TRUE(ads().adScreen().screen().banner);
    EXPECT_TRUE(ads().adScreen().screen().rect);
    EXPECT_TRUE(manager().BannerState);
    EXPECT_TRUE(manager().RectBannerState);
}

TEST_F(AppOpen, ChildDirectedRunsLoadNoneAndOutsideTestingTheEmptyIdFails) {
    struct Case {
        const char* name;
        bool testing;
        bool child;
        bool openAds;
        std::vector<std::string> lines;
        bool loadLine;
    };
    const std::vector<Case> cases = {
        {"child-directed without open adverts", true, true, false, {}, false},
        {"child-directed with open adverts", true, true, true, {}, false},
        {"outside testing",
         false,
         false,
         true,
         {"Using Ad open Ad With Testing  False Id =",
          "Failed to load the ad. (reason: Invalid ad unit id.)"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime fresh;  // each case its own run
        RegisterGameScenes(fresh);
        fresh.Get<NetworkReachability>().SetMode(NetworkMode::On);
        Debug::ClearCaptured();
        SimAdConfig config = SureAds(c.testing);
        config.childDirected = c.child;
        config.openAds = c.openAds;
        fresh.Get<SimAdProvider>().Configure(config);
        fresh.LoadSceneNow("MainMenu");
        fresh.RunFrames(90, kStep);
        EXPECT_EQ(CountStarting("Using Ad open Ad With Testing  ") > 0, c.loadLine);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(Debug::CapturedContains(line)) << line;
        fresh.SetApplicationPause(true);
        fresh.SetApplicationPause(false);
        fresh.Step(kStep);
        EXPECT_EQ(fresh.Get<SimAdProvider>().adScreen().screen().card, AdCard::None);
        EXPECT_EQ(Count("Application is paused False    --------------------------False"), 1);
    }
}

TEST_F(AppOpen, TheSelfContainedBehaviourLoadsOnItsOwnAndShowsOnItsResume) {
    SimAdConfig config = SureAds(true);
    config.openAds = false;  // the manager's own path has nothing to show
    Boot(config, "MainMenu");
    Debug::ClearCaptured();
    manager().ShowOrHideBanner(true);
    AdsOpenTest& own = rt.CreateObject("OpenTest").AddComponent<AdsOpenTest>();
    rt.Step(kStep);
    rt.Step(kStep);
    ASSERT_TRUE(own.IsAdAvailable());
    EXPECT_EQ(CountStarting("Using Ad open Ad"), 0) << "no line before its load";
    own.LoadAd();
    rt.Step(kStep);
    EXPECT_EQ(Count("App open ad loaded"), 1) << "no load while one is available";
    Resume();
    EXPECT_EQ(Card(), AdCard::AppOpen);
    EXPECT_EQ(Count("Displayed app open ad"), 1);
    EXPECT_TRUE(manager().BannerState) << "its advert hides no banner";
    Close();
    Run(0.1);
    EXPECT_EQ(Count("Closed app open ad"), 1);
    EXPECT_EQ(Count("App open ad loaded"), 2) << "loaded again after the dismissal";
}

}  // namespace
