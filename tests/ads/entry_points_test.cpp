// The entry points the game asks for adverts through: the interstitial when it is loaded, else the
// in-house advert under "Big" (and a new request when none is loaded or loading), the fallbacks of the
// rewarded advert, and the failures the hub, the menu and the buttons answer.
#include "tests/ads/AdvertFixture.h"

#include "ads/AddsCalling.h"
#include "flow/MainMenu.h"
#include "platform/Time.h"
#include "platform/ui/UI.h"

#include <set>

namespace {

// The objects under "Big" that are switched on, by name.
std::set<std::string> OnUnderBig(GameObject& big) {
    std::set<std::string> on;
    // Starts at the children, so "Big" itself is never in the result. The explicit stack visits
    // every descendant, in no order that matters since a set is returned.
    std::vector<Transform*> todo(big.transform().children().begin(), big.transform().children().end());
    while (!todo.empty()) {
        Transform* t = todo.back();
        todo.pop_back();
        // Reads the object's own switch, so one that is on under a switched-off parent still
        // counts, and the walk goes below switched-off objects too.
        if (t->gameObject().activeSelf()) on.insert(t->gameObject().name);
        for (Transform* c : t->children())
            todo.push_back(c);
    }
    return on;
}

TEST_F(AdvertTest, ALoadedInterstitialIsShown) {
    Boot(SureAds(), "Gameplay");
    // Compared again after the show: an equal set proves that the in-house advert stayed out of
    // the way.
    const std::set<std::string> before = OnUnderBig(Object("Big"));
    AddsCalling::showAds();
    Run(0.1);
    EXPECT_EQ(ads().adScreen().screen().card, AdCard::Interstitial);
    EXPECT_TRUE(manager().IsInterstitialRunning);
    EXPECT_EQ(OnUnderBig(Object("Big")), before);
}

TEST_F(AdvertTest, WithoutAnInterstitialTheInHouseAdvertShowsAndOneIsRequestedAgain) {
    SimAdConfig config = SureAds();
    // No request can fill, so the one made at start-up has already failed when the test asks for
    // an advert.
    config.fill = 0.0;
    Boot(config, "Gameplay");
    ASSERT_EQ(ads().state(AdKind::Interstitial), AdState::Failed);
    const int requests = CountStarting("Requesting  Interstitial  With Testing Active ");
    const std::set<std::string> before = OnUnderBig(Object("Big"));
    AddsCalling::showAds();
    // Counted before any frame runs, so the new request must be made inside showAds itself.
    EXPECT_EQ(CountStarting("Requesting  Interstitial  With Testing Active "), requests + 1);
    // Exactly two objects are switched on: child 1 and its grandchild along the first children.
    std::set<std::string> switched;
    for (const std::string& name : OnUnderBig(Object("Big")))
        if (!before.contains(name)) switched.insert(name);
    EXPECT_EQ(switched, (std::set<std::string>{"BigPanel", "BigContent"}));
    EXPECT_TRUE(Shown("BigContent"));
    // That request fails too; the next ask requests again, and an ask while that one loads leaves it.
    Run(0.1);
    // A load that takes one second keeps the next request pending while the second of the two asks
    // arrives.
    SimAdConfig slow = ads().config();
    slow.fill = 1.0;
    slow.latencyMin = slow.latencyMax = 1.0;
    ads().Configure(slow);
    AddsCalling::showAds();
    AddsCalling::showAds();
    // One request came from the first ask and one from this pair; a third would mean that the
    // pending load was not respected.
    EXPECT_EQ(CountStarting("Requesting  Interstitial  With Testing Active "), requests + 2);
    // Outlasts the one-second load. The advert is then ready but, as the last check shows, does
    // not open by itself over the in-house one.
    Run(1.1);
    EXPECT_TRUE(manager().interstitial->IsLoaded());
    EXPECT_TRUE(Click("BigCloseButton"));
    EXPECT_FALSE(Shown("BigPanel"));
    EXPECT_EQ(ads().adScreen().screen().card, AdCard::None);
}

TEST_F(AdvertTest, WithoutARewardedAdvertTheInterstitialPathShowsAndNothingIsPaid) {
    Boot(SureAds(), "Gameplay");
    // With choice 1 stored, a rewarded close would pay gold, so an unchanged balance shows that
    // closing the fallback interstitial pays nothing.
    Prefs::SetInt("RewardState", 1);
    // Makes the new rewarded request fail, while the interstitial loaded at start-up stays ready
    // as the fallback.
    ads().ScriptNext(AdOutcome::NoFill);
    manager().RequestReward();
    Run(0.1);
    const int gold = Prefs::GetInt("C_GOLD");
    AddsCalling::ShowReward();
    Run(0.1);
    EXPECT_EQ(ads().adScreen().screen().card, AdCard::Interstitial);
    ads().CloseCardNow();
    Run(0.5);
    EXPECT_EQ(Prefs::GetInt("C_GOLD"), gold);
}

TEST_F(AdvertTest, WithAdvertsOffTheHubAndTheMenuOnlyLog) {
    // The default configuration has adverts switched off, so the SDK never starts and no advert is
    // made.
    SimAdConfig off;
    Boot(off, "Gameplay");
    EXPECT_TRUE(manager().dontInitializeAdMob);
    hub->ShowAds();
    hub->ShowRewardAds();
    // Both hub calls write this same line, hence two; the menu answers with a line of its own.
    EXPECT_EQ(Count("Ads not Availabe"), 2);
    rt.LoadScene("MainMenu");
    Run(0.2);
    Object("MenuCanvas").GetComponent<MainMenu>()->showAds();
    EXPECT_EQ(Count("Ads Error"), 1);
    EXPECT_FALSE(ads().initialized());
    EXPECT_EQ(ads().liveAdverts(), 0);
}

TEST_F(AdvertTest, AButtonWhoseAdvertFailsEndsOnlyThePress) {
    SimAdConfig config = SureAds();
    config.fill = 0.0;
    Boot(config, "MainMenu");
    // With no fill the button falls back to the in-house advert, and with "Big" gone that fallback
    // throws. The exception must end in the button's listener call, as the logged line and the
    // frames that still run afterwards show.
    DestroyImmediate(Object("Big"));
    EXPECT_TRUE(Click("SupportUsButton"));
    EXPECT_TRUE(Debug::CapturedContains(
        "Exception in the listener of button SupportUsButton: no active object named Big"));
    const long long frames = rt.frameCount;
    Run(0.5);
    EXPECT_GT(rt.frameCount, frames) << "the game goes on";
}

TEST_F(AdvertTest, OneAdvertObjectSurvivesEveryLoadAndACopyGoesBeforeItStarts) {
    Boot(SureAds(), "Splash");
    // Kept as a plain pointer to compare after each load: the same object must come through, not
    // an equal new one.
    AdMobManager* first = AdMobManager::Instance.get();
    for (const char* scene : {"MainMenu", "Gameplay", "MainMenu"}) {
        rt.LoadScene(scene);
        Run(0.3);
        EXPECT_EQ(AdMobManager::Instance.get(), first) << scene;
        EXPECT_EQ(static_cast<int>(FindObjectsOfType<AdMobManager>(true).size()), 1) << scene;
        EXPECT_EQ(static_cast<int>(FindObjectsOfType<AddsMain>(true).size()), 1) << scene;
    }
    // A second advert object that got as far as starting would add another of these lines.
    EXPECT_EQ(Count("----------------no--------------"), 1) << "one banner for the whole run";
    EXPECT_FALSE(Shown("IdState") && !manager().isTestingActive);
}

TEST_F(AdvertTest, TheConsentSceneMakesNoAdvertObject) {
    Prefs::DeleteKey("UserConsent");
    // Adverts are enabled here, so the missing manager is due to the scene and not to the
    // configuration.
    Boot(SureAds(), "Consent");
    EXPECT_EQ(AdMobManager::Instance.get(), nullptr);
    EXPECT_FALSE(ads().initialized());
}

TEST_F(AdvertTest, ScreensTakeTheBannersDownAndBringThemBack) {
    Boot(SureAds(), "Gameplay");
    ASSERT_TRUE(ads().adScreen().screen().banner);
    struct Case {
        const char* open;
        const char* screen;
        bool bannerWhileOpen;
        bool rectWhileOpen;
    };
    // The paused screen keeps the banner and adds the rectangle, while the market and trade
    // screens take both down. A null button name means that the screen is switched on directly.
    for (const Case& c :
         {Case{"PauseButton", "PausedScreen", true, true}, Case{nullptr, "MarketScreen", false, false},
          Case{nullptr, "TradeWindow", false, false}}) {
        SCOPED_TRACE(c.screen);
        if (c.open)
            ASSERT_TRUE(Click(c.open));
        else
            Object(c.screen).SetActive(true);
        Run(0.2);
        EXPECT_TRUE(Shown(c.screen));
        EXPECT_EQ(ads().adScreen().screen().banner, c.bannerWhileOpen);
        EXPECT_EQ(ads().adScreen().screen().rect, c.rectWhileOpen);
        Object(c.screen).SetActive(false);
        // The screen was switched off directly, without its own closing button, so the time scale
        // is put back by hand before the next case.
        Time::SetTimeScale(1.0f);
        Run(0.2);
        EXPECT_TRUE(ads().adScreen().screen().banner);
        EXPECT_FALSE(ads().adScreen().screen().rect);
    }
}

}  // namespace
