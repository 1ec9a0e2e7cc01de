// Every fixed line the advert classes write, exactly as written (the odd spacing and the missing
// parenthesis included), over one run of the menu in testing mode.
#include "tests/ads/AdvertFixture.h"

#include "platform/ui/UI.h"

namespace {

// Each stage below drives the adverts into a state whose lines no earlier stage has written:
// loads, failed loads, a failed show, a full show, then app-open adverts shown and failed. The
// lines are only looked up at the end, so the log must not be cleared on the way.
TEST_F(AdvertTest, EveryFixedLineIsWrittenExactly) {
    Boot(SureAds(true));
    // The banner's own loaded line ends in this number, which differs between runs, so the
    // expected text is built from it.
    const int bannerHash = manager().bannerView->GetHashCode();

    manager().RequestRectBanner();
    Run(0.1);
    const std::string rectLabel = Object("IdState").GetComponent<Text>()->text;
    ads().TapBanner();
    Run(0.1);

    // Two scripted failures, one for each of the two requests below; the configuration itself
    // would fill both.
    ads().ScriptNext(AdOutcome::NoFill);
    ads().ScriptNext(AdOutcome::NoFill);
    manager().RequestInterstitial();
    manager().RequestReward();
    Run(0.1);

    // The scripted failure left no rewarded advert to show, so another is loaded first. The show
    // failure is set only after that load, which makes the load succeed and the show fail.
    manager().RequestReward();
    Run(0.1);
    ReConfigure(1.0);
    manager().showReward();
    Run(0.1);

    // Shows must succeed again before the interstitial, whose last request was also scripted to
    // fail, is loaded and shown.
    ReConfigure(0.0);
    manager().RequestInterstitial();
    Run(0.1);
    manager().showInterstitial();
    Run(0.1);
    ads().CloseCardNow();
    // A resume right after a full-screen advert closes brings no app-open advert, so the pause
    // below waits a full second.
    Run(1.0);

    rt.SetApplicationPause(true);
    rt.SetApplicationPause(false);  // the app-open advert loaded at start-up
    Run(0.1);
    ads().CloseCard();
    Run(0.5);
    // Set once the replacement app-open advert has had half a second to load, so that it is the
    // show that fails on the next resume.
    ReConfigure(1.0);
    rt.SetApplicationPause(true);
    rt.SetApplicationPause(false);  // the one loaded after the dismissal
    Run(0.1);

    // The order here is not checked: each line is looked up in the whole capture, and a missing
    // one does not stop the search for the rest.
    const std::vector<std::string> lines = {
        "Adapter: SimNetworkThree not ready.",
        "Adapter: SimNetworkOne is initialized.",
        "----------------yes--------------",
        "----------------no--------------",
        "Requesting  Banner  With Testing Active True  Id : sim-test-banner",
        "Requesting  Interstitial  With Testing Active True  Id : sim-test-interstitial",
        "Requesting  Reward  With Testing Active True  Id : sim-test-rewarded",
        "Requesting Rect Banner  With Testing Active True  Id : sim-test-banner",
        "HandleAdLoaded event received" + std::to_string(bannerHash),
        "HandleAdLoaded event received",
        "HandleAdOpened event received",
        "HandleAdClosed event received",
        "HandleFailedToReceiveAd event received with message: ",
        "HandleRewardedAdLoaded event received",
        "HandleRewardedAdFailedToLoad event received with message: ",
        "HandleRewardedAdFailedToShow event received with message: Internal error while showing the ad.",
        "Application is paused True    --------------------------True",
        "Application is paused False    --------------------------True",
        "Application is paused True    --------------------------False",
        "Application is paused False    --------------------------False",
        "Using Ad open Ad With Testing  True Id =sim-test-appopen",
        "App open ad loaded",
        "Displayed app open ad",
        "Recorded ad impression",
        "Received paid event. (currency: USD, value: 1200",
        "Closed app open ad",
        "Failed to present the ad (reason: Internal error while showing the ad.)",
    };
    for (const std::string& line : lines)
        EXPECT_TRUE(Debug::CapturedContains(line)) << "missing: \"" << line << "\"";
    // The label is compared apart from the log because its text differs: two spaces follow
    // "Requesting" here, one in the logged line.
    EXPECT_EQ(rectLabel, "Requesting  Rect Banner  With Testing Active True  Id : sim-test-banner");
}

TEST_F(AdvertTest, ChildDirectedAndProductionLines) {
    SimAdConfig config = SureAds(false);
    config.childDirected = true;
    config.openAds = true;
    Boot(config);
    EXPECT_TRUE(ads().childDirectedTag());
    for (const char* line : {"Child Directed Setting On ----------------------------- Banner  ",
                             "Child Directed Setting On ----------------------------- Interstitial  ",
                             "Child Directed Setting On ----------------------------- Reward  ",
                             "Requesting  Banner  With Testing Active False  Id : sim-banner"})
        EXPECT_TRUE(Debug::CapturedContains(line)) << line;
    // The three settings lines above come from the start-up requests; the rectangle writes its own
    // only when it is asked for.
    manager().RequestRectBanner();
    EXPECT_TRUE(
        Debug::CapturedContains("Child Directed Setting On ----------------------------- Rect Banner  "));
    EXPECT_TRUE(Debug::CapturedContains("Requesting Rect Banner  With Testing Active False  Id : "))
        << "the rectangle's own id is the empty shipped one";
}

}  // namespace
