// The scenario expectations that follow the whole game, played against small scenes of their own: the
// music the sound player keeps playing across scene loads, the car spawner's limit, and log lines
// counted over a run longer than the log's ring of recent lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Scenario.h"
#include "core/AudioController.h"
#include "forecourt/CarSpawningSystem.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/SceneManager.h"
#include "scenes/AudioBuilder.h"

namespace {

// Asks for music track 0 at its start, as the menu and the game do; with `restartTrack` it first
// forgets what plays, so the track starts again from its beginning (the break a player would hear).
class MusicRequest : public Behaviour {
public:
    void Start() override {
        AudioController* audio = AudioController::instance.get();
        if (!audio) return;
        if (restartTrack) audio->currentLoop = -1;
        audio->PlayMusicLoop(0);
    }
    bool restartTrack = false;
};

// Loads the next scene at its second frame, as the menu's Play loads the game.
class GoOn : public Behaviour {
public:
    void Update() override {
        if (++frames_ == 2) SceneManager::LoadScene(next);
    }
    std::string next;

private:
    int frames_ = 0;
};

// Logs "tick" every frame, after one "opened" line at its start, and keeps its count of frames in
// the preference "ticks".
class Ticker : public Behaviour {
public:
    void Start() override { Debug::Log("opened"); }
    void Update() override {
        Debug::Log("tick");
        Prefs::SetInt("ticks", ++ticks_);
    }

private:
    int ticks_ = 0;
};

void RegisterFlow(Runtime& rt) {
    auto scene = [&rt](const std::string& name, const std::string& next, bool restartTrack) {
        rt.RegisterScene(name, [next, restartTrack](Scene& s) {
            BuildAudioController(s);
            GameObject& music = s.CreateObject("Music");
            music.AddComponent<MusicRequest>().restartTrack = restartTrack;
            if (!next.empty()) music.AddComponent<GoOn>().next = next;
        });
    };
    scene("Menu", "Game", false);
    scene("Game", "", false);
    scene("Jumpy", "Broken", false);
    scene("Broken", "", true);
    rt.RegisterScene("Forecourt", [](Scene& s) { s.CreateObject("Cars").AddComponent<CarSpawningSystem>(); });
    rt.RegisterScene("Ticking", [](Scene& s) { s.CreateObject("Ticker").AddComponent<Ticker>(); });
}

class FlowScenario : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        options_.fileName = "flow.scn";
    }
    void TearDown() override {
        Prefs::Reset();
        Debug::SetConsoleEcho(true);
    }
    ScenarioResult Run(std::string_view text) { return RunScenario(text, options_, RegisterFlow); }

    ScenarioOptions options_;
};

TEST_F(FlowScenario, MusicPlaysOnAcrossALoadAndCountsItsStarts) {
    // The stored switch off: the track plays silently; on: heard. The game's scene asks for the track
    // already playing, so it plays on from the menu with no second start; a restart counts afresh.
    EXPECT_EQ(Run(R"(prefs music 0
start Menu
expect music none
frames 1
expect music 0 silent
wait 1 until scene Game
frames 1
expect music 0 silent
expect music starts 1
)")
                  .message,
              "scenario passed: 5 expectations");
    EXPECT_EQ(Run(R"(prefs music 1
start Menu
frames 1
expect music 0 playing
wait 1 until scene Game
frames 2
expect music 0 playing
expect music starts 1
restart
expect music starts 0
frames 1
expect music starts 1
)")
                  .message,
              "scenario passed: 6 expectations");
}

TEST_F(FlowScenario, MusicFailuresSayWhatPlays) {
    struct Case {
        std::string scenario;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"prefs music 0\nstart Menu\nframes 1\nexpect music 0 playing",
         "flow.scn:4: music track 0 playing, saw track 0 silent"},
        {"prefs music 1\nstart Menu\nframes 1\nexpect music 1 playing",
         "flow.scn:4: music track 1 playing, saw track 0 playing"},
        {"prefs music 1\nstart Menu\nframes 1\nexpect music none",
         "flow.scn:4: music none, saw track 0 playing"},
        {"start Forecourt\nframes 1\nexpect music 0 silent",
         "flow.scn:3: music track 0 silent, saw no sound player"},
        // The track started over in the second scene: a break in the music.
        {"prefs music 1\nstart Jumpy\nwait 1 until scene Broken\nframes 1\nexpect music starts 1",
         "flow.scn:5: music started 1 time since the launch, saw 2 (track 0 playing now)"},
        {"start Menu\nexpect music 0 loud", "flow.scn:2: expect music needs playing or silent, got 'loud'"},
        {"start Menu\nexpect music starts",
         "flow.scn:2: usage: expect music TRACK playing|silent|none|starts N"},
    };
    for (const Case& c : cases) {
        const ScenarioResult result = Run(c.scenario);
        EXPECT_EQ(result.message.substr(0, c.message.size()), c.message) << c.scenario;
        EXPECT_EQ(result.exitCode, 1) << c.scenario;
    }
}

}  // namespace

namespace {

TEST_F(FlowScenario, TheCarLimitFollowsTheExperienceLevel) {
    struct Case {
        std::string scenario;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"prefs TutorialFinish 1\nprefs levelxp 4\nstart Forecourt\nframes 1\nexpect car-limit 4",
         "scenario passed: 1 expectations"},
        {"prefs TutorialFinish 1\nprefs levelxp 1\nstart Forecourt\nframes 1\nexpect car-limit 4",
         "flow.scn:5: car-limit 4, saw 2"},
        // While the tutorial runs a single car comes.
        {"prefs levelxp 6\nstart Forecourt\nframes 1\nexpect car-limit 1", "scenario passed: 1 expectations"},
        {"start Menu\nexpect car-limit 2", "flow.scn:2: car-limit 2, saw no car spawner"},
        {"start Forecourt\nexpect car-limit some",
         "flow.scn:2: expect car-limit needs a whole number of cars"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.scenario).message.substr(0, c.message.size()), c.message) << c.scenario;
}

// More lines than the log's ring keeps: the expectations still see the whole run.
TEST_F(FlowScenario, LogExpectationsCountEveryLineOfALongRun) {
    const std::string head = "start Ticking\nframes " + std::to_string(Debug::kCaptureLines + 100) + "\n";
    struct Case {
        std::string lines;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"expect log \"opened\"\nexpect log count \"tick\" " + std::to_string(Debug::kCaptureLines + 100) +
             "\nexpect no log ~\"closed\"",
         "scenario passed: 3 expectations"},
        {"expect no log \"opened\"", "flow.scn:3: no log line \"opened\", saw \"opened\" (logged 1 time)"},
        {"expect no log ~\"tic\"",
         "flow.scn:3: no log line containing \"tic\", saw \"tick\" (logged 4196 times)"},
        {"expect log count ~\"open\" 2", "flow.scn:3: 2 log lines containing \"open\", saw 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(head + c.lines).message, c.message) << c.lines;
    // Lines of an earlier run do not count in the next.
    EXPECT_EQ(Run("expect no log \"opened\"\nstart Menu\nexpect no log \"tick\"\n").message,
              "scenario passed: 2 expectations");
}

}  // namespace

namespace {

TEST_F(FlowScenario, RememberedPreferencesAreHeldToLater) {
    struct Case {
        std::string scenario;
        std::string message;
    };
    const std::vector<Case> cases = {
        // Kept across a restart, a key missing then and now included.
        {"prefs cash 5\nstart Menu\nremember cash gold\nframes 3\nrestart\nexpect remembered",
         "scenario passed: 1 expectations"},
        {"start Ticking\nframes 1\nremember ticks\nframes 1\nexpect remembered",
         "flow.scn:5: prefs ticks 1 as remembered, saw 2"},
        {"start Menu\nexpect remembered",
         "flow.scn:2: remembered preferences, saw none: put remember KEY... before"},
        {"start Menu\nremember", "flow.scn:2: usage: remember KEY... (got 0 arguments)"},
        // A key given with a change has moved on by it; the others still hold still.
        {"start Ticking\nframes 1\nremember ticks\nframes 2\nexpect remembered ticks +2",
         "scenario passed: 1 expectations"},
        {"start Ticking\nframes 1\nremember ticks\nframes 1\nexpect remembered ticks -1",
         "flow.scn:5: prefs ticks 0 as remembered -1, saw 2"},
        {"prefs cash 5\nstart Ticking\nremember cash ticks\nframes 1\nexpect remembered cash +1",
         "flow.scn:5: prefs cash 6 as remembered +1, saw 5"},
        {"start Ticking\nremember ticks\nexpect remembered gold +1",
         "flow.scn:3: prefs gold remembered, saw it was not: remember it too"},
        {"start Ticking\nexpect remembered ticks 8",
         "flow.scn:2: expect remembered needs a change such as +8 or -200, got '8'"},
        {"start Ticking\nexpect remembered ticks", "flow.scn:2: usage: expect remembered [KEY +N|-N]..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.scenario).message.substr(0, c.message.size()), c.message) << c.scenario;
}

}  // namespace
