// From launch to the game: the consent question, the splash with its network watchdog, the menu's Play
// and the loading overlays, played through the real scenes headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/AudioController.h"
#include "core/SoundBank.h"
#include "flow/InternetChecker.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/device/Device.h"
#include "platform/ui/UI.h"
#include "scenes/Scenes.h"
#include "tests/core/CoreFixture.h"

namespace {

// Runs the real scenes frame by frame with a recording audio device and a switchable network, from
// the consent question through splash and menu into the game. Each test loads the scene it starts
// from, lets time pass with `Run` or `RunUntilScene`, and looks at the active scene, the visible
// objects, the log and the recorded sounds. Timed behaviour is mostly checked just before and just
// after its moment, so changing a delay in the game means moving both checks. The steps are
// unscaled time; a test that changes `timeScale` has to convert.
constexpr float kStep = 1.0f / 60.0f;

// Notes the fullest a slider is drawn: it looks after every frame's routines, before the frame ends
// (where a finished load replaces the scene it lives in).
class SliderWatch : public Behaviour {
public:
    float fullest = 0.0f;
    // Points at a variable of the test, which keeps the result after this component is destroyed
    // together with its scene.
    float* out = nullptr;
    void LateUpdate() override {
        if (Slider* s = gameObject().GetComponent<Slider>()) fullest = std::max(fullest, s->value());
        if (out) *out = fullest;
    }
};

class LaunchFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before a scene is loaded, so that sounds started during the load are recorded
        // too.
        AudioDevice::Install(&device);
        RegisterGameScenes(rt);
        rt.Get<NetworkReachability>().SetMode(NetworkMode::On);
    }
    // Runs before the members are destroyed, so the installed pointer never outlives `device`.
    void TearDown() override { AudioDevice::Install(nullptr); }

    GameObject* Find(const char* name) {
        // Searches all loaded scenes, not only the active one, because the network panel and the
        // sound player live on across loads. The first match wins.
        for (Scene* s : rt.loadedScenes())
            if (GameObject* o = s->FindAny(name)) return o;
        return nullptr;
    }
    // False for a missing object as well as for a hidden one, or one under a hidden parent.
    bool Shown(const char* name) {
        GameObject* o = Find(name);
        return o && o->activeInHierarchy();
    }
    bool Click(const char* name) {
        GameObject* o = Find(name);
        return o && o->GetComponent<Button>() && o->GetComponent<Button>()->Press();
    }
    std::string Active() { return rt.activeScene().name(); }
    // Runs frames for `seconds` of unscaled time.
    void Run(double seconds) { rt.RunFrames(static_cast<long long>(seconds / kStep + 0.5), kStep); }
    // Runs frames until the active scene is `name`, for at most `seconds`; the unscaled time it took.
    double RunUntilScene(const std::string& name, double seconds) {
        double ran = 0.0;
        // On a timeout the result is at least `seconds`, so a smaller one means that the scene was
        // reached.
        while (Active() != name && ran < seconds) {
            rt.Step(kStep);
            ran += kStep;
        }
        return ran;
    }

    // Declared before the runtime and so destroyed after it.
    RecordingAudioDevice device;
    Runtime rt;
};

TEST_F(LaunchFlow, EitherAnswerIsStoredHandedToTheNetworksInOrderAndLeadsToTheSplash) {
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "yes" : "no");
        // Both rounds share one runtime and its saved values; without this the second round would
        // find the question already answered.
        Prefs::DeleteKey("UserConsent");
        rt.LoadSceneNow("Consent");
        rt.Step(kStep);
        ASSERT_TRUE(Shown("ConsentPanel"));
        EXPECT_FALSE(Shown("ConsentYesButton")) << "the answers appear once the panel has faded in";
        // With the step above this is about 0.47 s, and the next run ends at about 0.57 s, so the
        // answers have to appear between the two.
        Run(0.45);
        EXPECT_FALSE(Shown("ConsentNoButton"));
        Run(0.1);
        ASSERT_TRUE(Shown("ConsentYesButton"));
        ASSERT_TRUE(Shown("PrivacyPolicyButton"));

        // The list of calls keeps growing over the rounds, so the second round's calls are found
        // by counting from here.
        const std::size_t before = rt.Get<AdNetworkConsent>().calls().size();
        ASSERT_TRUE(Click(answer ? "ConsentYesButton" : "ConsentNoButton"));
        Click(answer ? "ConsentNoButton" : "ConsentYesButton");  // a second tap changes nothing
        const auto& calls = rt.Get<AdNetworkConsent>().calls();
        ASSERT_EQ(calls.size(), before + 3);
        EXPECT_EQ(calls[before], (AdNetworkConsent::Call{"SetHasUserConsent", answer}));
        EXPECT_EQ(calls[before + 1], (AdNetworkConsent::Call{"SetConsent", answer}));
        EXPECT_EQ(calls[before + 2], (AdNetworkConsent::Call{"SetGdprConsentMetaData", answer}));
        // The value is 1 after a no as well: it records that the question was answered, not how.
        EXPECT_EQ(Prefs::GetInt("UserConsent"), 1);
        rt.Step(kStep);
        EXPECT_EQ(Active(), "Splash");
    }
}

TEST_F(LaunchFlow, AnAnsweredQuestionPassesStraightOnAndThePrivacyButtonOpensItsAddress) {
    Prefs::DeleteKey("UserConsent");
    rt.LoadSceneNow("Consent");
    Run(0.6);
    Debug::ClearCaptured();
    ASSERT_TRUE(Click("PrivacyPolicyButton"));
    EXPECT_TRUE(Debug::CapturedContains("Opening https://", true));
    EXPECT_EQ(Active(), "Consent") << "reading the policy is no answer";

    Prefs::SetInt("UserConsent", 1);
    rt.LoadSceneNow("Consent");
    rt.Step(kStep);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_TRUE(rt.Get<AdNetworkConsent>().calls().empty()) << "the networks hear the answer only when given";
}

TEST_F(LaunchFlow, TheWatchdogWaitsTwoGameSecondsForTheMenuSlowerWithGameTimeSlowed) {
    rt.LoadSceneNow("Splash");
    rt.timeScale = 0.5f;
    Run(3.9);
    EXPECT_EQ(Active(), "Splash") << "2 s of game time at half speed is 4 s";
    RunUntilScene("MainMenu", 2.0);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_TRUE(InternetChecker::instance);
    EXPECT_FALSE(Shown("NoNetworkPanel"));
}

TEST_F(LaunchFlow, WithoutANetworkTheSplashWaitsUnderThePanelAndGoesOnWhenItReturns) {
    NetworkReachability& network = rt.Get<NetworkReachability>();
    network.SetMode(NetworkMode::Off);
    rt.LoadSceneNow("Splash");
    // Far beyond both the 2 s wait for the menu and the caption's 4 s, so only the missing network
    // can be holding the splash.
    Run(10.0);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_TRUE(Shown("NoNetworkPanel"));
    EXPECT_FALSE(Shown("SplashLoadingText")) << "the caption hides after 4 s, network or not";

    network.SetMode(NetworkMode::On);
    rt.Step(kStep);
    EXPECT_FALSE(Shown("NoNetworkPanel"));
    // The wait of 2 s starts afresh when the network returns: after one frame and 1.9 s the splash
    // is still there, however long it stood before.
    Run(1.9);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_EQ(RunUntilScene("MainMenu", 1.0) < 1.0, true);

    // The panel follows the network over later scenes too.
    network.SetMode(NetworkMode::Off);
    rt.Step(kStep);
    EXPECT_TRUE(Shown("NoNetworkPanel"));
    network.SetMode(NetworkMode::On);
    rt.Step(kStep);
    EXPECT_FALSE(Shown("NoNetworkPanel"));
}

TEST_F(LaunchFlow, ASecondWatchdogRemovesItselfAndLoadsNothing) {
    rt.LoadSceneNow("Splash");
    RunUntilScene("MainMenu", 4.0);
    ASSERT_EQ(Active(), "MainMenu");
    InternetChecker* first = InternetChecker::instance.get();
    rt.LoadSceneNow("Splash");
    // More than twice the watchdog's wait, so a second load of the menu would have happened by
    // now.
    Run(5.0);
    EXPECT_EQ(Active(), "Splash") << "the menu is loaded once a run";
    EXPECT_EQ(InternetChecker::instance.get(), first);
    // Counted over all loaded scenes, so that a copy kept alive outside the active one is found
    // too.
    int watchdogs = 0;
    for (Scene* s : rt.loadedScenes())
        for (auto& o : s->objects())
            watchdogs += o->GetComponent<InternetChecker>() != nullptr;
    EXPECT_EQ(watchdogs, 1);
    int players = 0;
    for (Scene* s : rt.loadedScenes())
        for (auto& o : s->objects())
            players += o->GetComponent<AudioController>() != nullptr;
    EXPECT_EQ(players, 1) << "one sound player lives across the loads";
}

TEST_F(LaunchFlow, TheSplashCaptionHidesAfterFourSeconds) {
    rt.timeScale = 1.0f;
    // With a network the menu would replace the splash after 2 s, and the caption could not be
    // watched until its 4 s are up.
    rt.Get<NetworkReachability>().SetMode(NetworkMode::Off);
    rt.LoadSceneNow("Splash");
    Run(3.95);
    EXPECT_TRUE(Shown("SplashLoadingText"));
    Run(0.1);
    EXPECT_FALSE(Shown("SplashLoadingText"));
}

TEST_F(LaunchFlow, PlayShowsAnEmptyBarAsksForAnAdvertAndLoadsTheGameOnceDespiteASecondTap) {
    Prefs::SetInt("TutorialFinish", 1);
    rt.LoadSceneNow("MainMenu");
    rt.Step(kStep);
    Debug::ClearCaptured();
    ASSERT_TRUE(Click("PlayButton"));
    EXPECT_TRUE(Shown("LoadingScreen"));
    Slider* bar = Find("LoadingBar")->GetComponent<Slider>();
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_TRUE(Debug::CapturedContains("Ads Error"));
    // Tapped while the first load is still waiting; the loop at the end looks for a further scene
    // change.
    Click("PlayButton");
    Run(0.25);
    EXPECT_EQ(Active(), "MainMenu") << "the load waits 0.3 s for the advert";
    EXPECT_EQ(bar->value(), 0.0f);

    int gameplayLoads = 0;
    float fullest = 0.0f;
    bar->gameObject().AddComponent<SliderWatch>().out = &fullest;
    // At most 600 frames, or 10 s, so a load that never finishes fails the check below instead of
    // hanging the test.
    for (int frame = 0; frame < 600 && Active() != "Gameplay"; ++frame)
        rt.Step(kStep);
    ASSERT_EQ(Active(), "Gameplay");
    EXPECT_EQ(fullest, 1.0f) << "the bar is full once the load reaches 0.9, before the game shows";
    for (int frame = 0; frame < 120; ++frame) {
        const std::string was = Active();
        rt.Step(kStep);
        gameplayLoads += was != Active();
    }
    EXPECT_EQ(gameplayLoads, 0) << "the second tap loaded the game again";
}

TEST_F(LaunchFlow, EachGameLoadShowsTheLoadingCardWithItsSoundForAMoment) {
    Prefs::SetInt("TutorialFinish", 1);
    rt.LoadSceneNow("Gameplay");
    const std::string& loadingSound = SoundBank::Effects()[14]->name;
    // No frame has run yet: the sound has to start during the load itself.
    EXPECT_EQ(device.Count(loadingSound), 1);
    EXPECT_TRUE(Shown("FakeLoadingCanvas"));
    Run(1.1);
    EXPECT_TRUE(Shown("FakeLoadingCanvas"));
    Run(0.1);
    EXPECT_FALSE(Shown("FakeLoadingCanvas"));
}

}  // namespace

namespace {

TEST_F(LaunchFlow, TheMenusWheelOpensSpinsToItsReportedNumberAndCloses) {
    rt.LoadSceneNow("MainMenu");
    rt.Step(kStep);
    EXPECT_FALSE(Shown("WheelPanel"));
    ASSERT_TRUE(Click("WheelButton"));
    ASSERT_TRUE(Shown("WheelPanel"));
    ASSERT_TRUE(Click("SpinButton"));
    Run(4.2);
    const float z = Find("Wheel")->transform().eulerAngles().z;
    // Segments are 60 degrees apart. Adding 360 keeps a negative angle's remainder positive, and
    // the smaller distance is taken because a stop may fall just short: 119.995 leaves 59.995,
    // which is only 0.005 from a segment.
    const float past = std::fmod(z + 360.0f, 60.0f);
    EXPECT_LT(std::min(past, 60.0f - past), 0.01f) << "the wheel stops on a segment, not at " << z;
    ASSERT_TRUE(Click("WheelCloseButton"));
    EXPECT_FALSE(Shown("WheelPanel"));
    EXPECT_EQ(Active(), "MainMenu");
}

}  // namespace

namespace {

const std::string kMenuMusic = "music-station-loop";

// The sound switches read off until the first game writes them on: a first launch's menu is silent,
// its first game is heard, and later launches have menu music.
TEST_F(LaunchFlow, TheFirstMenuIsSilentItsFirstGameIsHeardAndLaterMenusPlayMusic) {
    rt.LoadSceneNow("Splash");
    RunUntilScene("MainMenu", 4.0);
    ASSERT_EQ(Active(), "MainMenu");
    rt.Step(kStep);
    ASSERT_EQ(device.Count(kMenuMusic), 1) << "the menu starts track 0";
    // The track does start, only at volume 0, so silence shows in the volume and not in the count.
    EXPECT_EQ(device.LastVolume(kMenuMusic), 0.0f);

    ASSERT_TRUE(Click("PlayButton"));
    RunUntilScene("Gameplay", 10.0);
    ASSERT_EQ(Active(), "Gameplay");
    rt.Step(kStep);
    // Still one start: the game turns up the track that is already playing instead of starting it
    // again.
    EXPECT_EQ(device.Count(kMenuMusic), 1) << "the game continues the menu's track";
    EXPECT_GT(device.LastVolume(kMenuMusic), 0.0f);
}

TEST_F(LaunchFlow, AReturningPlayersMenuPlaysMusic) {
    // Saved before the splash loads, as an earlier game would have left them, so the menu is heard
    // from its first track.
    Prefs::SetInt("FIRST_TIME", 1);
    Prefs::SetInt("music", 1);
    rt.LoadSceneNow("Splash");
    RunUntilScene("MainMenu", 4.0);
    rt.Step(kStep);
    ASSERT_EQ(device.Count(kMenuMusic), 1);
    EXPECT_GT(device.LastVolume(kMenuMusic), 0.0f);
}

}  // namespace
