// The opening fly-over on the gameplay scene as built: a first play flies over the station with the
// player's input held, and the input comes back as it was when the flight ends or is skipped; a
// returning player starts without it.
#include <gtest/gtest.h>

#include <string>

#include "platform/camera/CameraBrain.h"
#include "platform/timeline/PlayableDirector.h"
#include "player/PlayerInputs.h"
#include "tests/core/CoreFixture.h"

namespace {

constexpr float kDt = 0.02f;

class FlyOverTest : public CoreTest {
protected:
    PlayerInputs& Inputs() { return *Object("Player").GetComponent<PlayerInputs>(); }
    PlayableDirector& Director() { return *Object("CutSceneManager").GetComponent<PlayableDirector>(); }
    static std::string Shot() {
        const VirtualCamera* v = CameraBrain::current()->activeCamera();
        return v ? v->gameObject().name : "none";
    }
    struct Switches {
        bool movement, rotation;
        bool operator==(const Switches&) const = default;
    };
    Switches Now() { return {Inputs().AllowMovement, Inputs().AllowRotation}; }
    // The switches after the scene's first frame with no fly-over at all: what the flight must give back.
    Switches WithoutTheFlight() {
        rt.LoadSceneNow("Gameplay");
        Object("CutSceneManager").SetActive(false);
        rt.Step(kDt);
        return Now();
    }
};

TEST_F(FlyOverTest, AFirstPlayFliesOverWithTheInputHeldAndGetsItBackAtTheEnd) {
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "played out");
        const Switches before = WithoutTheFlight();
        const double sceneStart = rt.time;
        Start();
        EXPECT_TRUE(Director().playing());
        EXPECT_NEAR(Director().duration(), 9.0, 1.0);
        EXPECT_TRUE(Shown("SkipCutSceneButton"));
        EXPECT_TRUE(Shown("CutSceneBars"));
        EXPECT_EQ(Shot(), "FlyOverCamera");

        // Held through the flight, whatever the first frames did to the switches.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Now(), (Switches{false, false})) << "at " << Director().time << " s";
            rt.RunGameSeconds(1.5, kDt);
        }
        EXPECT_TRUE(Director().playing());
        const glm::vec3 start = Object("Player").transform().position();

        if (skip) {
            EXPECT_TRUE(Click("SkipCutSceneButton"));
        } else {
            rt.RunGameSeconds(Director().duration() - Director().time + 0.1, kDt);
        }
        EXPECT_FALSE(Director().playing());
        EXPECT_EQ(Now(), before);
        EXPECT_FALSE(Shown("SkipCutSceneButton"));
        EXPECT_FALSE(Shown("CutSceneBars"));
        EXPECT_FALSE(Shown("FlyOverRelay"));
        rt.Step(kDt);
        EXPECT_EQ(Shot(), "FirstPersonShot") << "the brain blends back to the player's eye";
        EXPECT_LT(glm::distance(Object("Player").transform().position(), start), 0.01f);

        // The cars keep their own time: the first still comes 15 s after the scene started.
        rt.RunGameSeconds(sceneStart + 14.9 - rt.time, kDt);
        EXPECT_EQ(rt.activeScene().FindAny("Car 1"), nullptr);
        rt.RunGameSeconds(0.2, kDt);
        EXPECT_NE(rt.activeScene().FindAny("Car 1"), nullptr);
    }
}

TEST_F(FlyOverTest, AReturningPlayerStartsWithoutIt) {
    Returning({{"TutorialFinish", 1}});
    Start();
    EXPECT_FALSE(Director().playing());
    EXPECT_FALSE(Shown("SkipCutSceneButton"));
    EXPECT_FALSE(Shown("CutSceneBars"));
    EXPECT_FALSE(Shown("FlyOverCamera"));
    EXPECT_EQ(Shot(), "FirstPersonShot");
    EXPECT_TRUE(Inputs().AllowMovement);
    rt.RunGameSeconds(1.0, kDt);
    EXPECT_TRUE(Inputs().AllowMovement);
    EXPECT_FALSE(Shown("FlyOverRelay"));
}

}  // namespace

namespace {

// Skipping the tutorial lets the view go for good, whether the fly-over is still running or long over.
TEST_F(FlyOverTest, SkippingTheTutorialDuringOrAfterTheFlightLeavesTheViewFree) {
    for (const bool during : {true, false}) {
        SCOPED_TRACE(during ? "during the flight" : "after it");
        Prefs::DeleteKey("TutorialFinish");
        Start();
        ASSERT_TRUE(Director().playing());
        if (!during) rt.RunGameSeconds(Director().duration() + 0.5, kDt);
        EXPECT_TRUE(Click("SkipTutorialButton"));
        rt.RunGameSeconds(0.5, kDt);
        EXPECT_FALSE(Director().playing());
        EXPECT_EQ(Now(), (Switches{true, true}));
        EXPECT_EQ(Prefs::GetInt("TutorialFinish"), 1);
    }
}

}  // namespace
