// The scenario commands of the launch flow, played against a two-scene fixture of their own: a splash
// whose watch waits for the network and goes on to a menu with a loading bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Scenario.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/ui/UI.h"

namespace {

// Shows its panel while the network is unreachable and goes on to the menu once it is reachable. It
// keeps the device's mode in the preference "forced" (1 on, 0 off, -1 auto): on a machine with a
// network that is the only sign of a forced one.
class Watch : public Behaviour {
public:
    void Update() override {
        const NetworkMode mode = Runtime::Current().Get<NetworkReachability>().mode();
        Prefs::SetInt("forced", mode == NetworkMode::On ? 1 : mode == NetworkMode::Off ? 0 : -1);
        const bool reachable = Device::NetworkReachable();
        panel->SetActive(!reachable);
        if (reachable) SceneManager::LoadScene("MainMenu");
    }
    Ref<GameObject> panel;
};

void RegisterLaunch(Runtime& rt) {
    rt.RegisterScene("Splash", [](Scene& s) {
        GameObject& watch = s.CreateObject("Watch");
        GameObject& panel = s.CreateObject("NoNetworkPanel", &watch.transform());
        panel.SetActive(false);
        watch.AddComponent<Watch>().panel = panel;
    });
    rt.RegisterScene("MainMenu", [](Scene& s) {
        s.CreateObject("LoadingBar").AddComponent<Slider>().SetValue(0.25f);
        s.CreateObject("Title");
    });
}

class LaunchScenario : public ::testing::Test {
protected:
    void SetUp() override { options_.fileName = "launch.scn"; }
    void TearDown() override { Prefs::Reset(); }
    ScenarioResult Run(std::string_view text) { return RunScenario(text, options_, RegisterLaunch); }

    ScenarioOptions options_;
};

TEST_F(LaunchScenario, TheNetworkIsOnUnlessTheScenarioSwitchesItOff) {
    EXPECT_EQ(Run("start Splash\nexpect scene Splash\nframes 1\nexpect prefs forced 1\n"
                  "expect scene MainMenu\n"
                  "expect slider LoadingBar 0.25\nexpect slider LoadingBar 0.259\n")
                  .message,
              "scenario passed: 5 expectations");

    // Off from the start, back on while playing (from the next frame), and kept across a restart.
    EXPECT_EQ(Run(R"(network off
start Splash
frames 3
expect active NoNetworkPanel true
expect scene Splash
network on
expect active NoNetworkPanel true
wait 1 until scene MainMenu
network off
restart
frames 2
expect scene Splash
)")
                  .message,
              "scenario passed: 5 expectations");

    // The command line's --network is the scenario's default.
    options_.network = NetworkMode::Off;
    EXPECT_EQ(Run("start Splash\nframes 2\nexpect scene Splash\n").message,
              "scenario passed: 1 expectations");
}

TEST_F(LaunchScenario, FailuresAndBadLinesSayWhatWasExpected) {
    struct Case {
        std::string scenario;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"start Splash\nframes 1\nexpect scene Splash", "launch.scn:3: scene \"Splash\", saw \"MainMenu\""},
        {"network off\nstart Splash\nwait 0.5 until scene MainMenu",
         "launch.scn:3: wait 0.5 until gave up after 0.5"},
        {"start Splash\nframes 1\nexpect slider LoadingBar 0.3",
         "launch.scn:3: LoadingBar slider 0.3, saw 0.25"},
        {"start Splash\nframes 1\nexpect slider Title 1",
         "launch.scn:3: Title slider 1, saw Title has no Slider"},
        {"start Splash\nexpect slider LoadingBar 1",
         "launch.scn:2: LoadingBar slider 1, saw no object named LoadingBar"},
        {"start Splash\nexpect slider LoadingBar full",
         "launch.scn:2: expect slider needs a slider value, got 'full'"},
        {"network auto", "launch.scn:1: network needs on or off, got 'auto'"},
        {"network \"on\"", "launch.scn:1: network needs on or off, got \"on\""},
        {"network", "launch.scn:1: usage: network on|off (got 0 arguments)"},
        {"expect scene Splash", "launch.scn:1: expect scene needs a started game: put start SCENE before it"},
        {"start Splash\nexpect scene", "launch.scn:2: usage: expect scene NAME (got 0 arguments)"},
    };
    for (const Case& c : cases) {
        const ScenarioResult result = Run(c.scenario);
        EXPECT_EQ(result.message.substr(0, c.message.size()), c.message) << c.scenario;
        EXPECT_EQ(result.exitCode, 1) << c.scenario;
    }
}

}  // namespace
