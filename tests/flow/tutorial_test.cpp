// The first play's tutorial: what the gameplay scene holds back at its first frame for a new and a
// returning player, what finishing lets go (and what it leaves for the next start), the step switch,
// and the finished flag surviving a crash.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/UIBinding.h"
#include "flow/TutorialManager.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/CarSpawningSystem.h"
#include "forecourt/OpenTank.h"
#include "forecourt/ParkSPace.h"
#include "forecourt/PickObjects.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "player/PlayerInputs.h"
#include "tests/TestFolder.h"
#include "tests/core/CoreFixture.h"

namespace {

constexpr std::array kHeldBack = {"StoreButton", "EnergyButton", "OpenMarketButton", "OpenInventoryButton"};

class TutorialTest : public CoreTest {
protected:
    TutorialManager& Tutorial() {
        TutorialManager* t = TutorialManager::Instance.get();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    bool NozzleReachable() { return Object("Nozzle").GetComponent<BoxCollider>()->isActiveAndEnabled(); }
    bool ComputerReachable() { return Object("Computer").GetComponent<MeshCollider>()->isActiveAndEnabled(); }
    bool Usable(const char* button) { return Object(button).GetComponent<Button>()->interactable; }
    // The player's heading after holding the look stick to the side for half a second.
    float YawTurnedByTheLookStick() {
        Transform& body = Object("Player").transform();
        const float before = body.eulerAngles().y;
        rt.input.axes[InputAxis::MouseX] = 60.0f;
        for (int i = 0; i < 25; ++i)
            rt.Step(0.02f);
        rt.input.axes[InputAxis::MouseX] = 0.0f;
        rt.Step(0.02f);
        return std::remainder(body.eulerAngles().y - before, 360.0f);
    }
};

TEST_F(TutorialTest, TheStoredStateDecidesWhatTheFirstFrameHoldsBack) {
    struct Case {
        int tutorialFinish;  // -1: no key (a new device)
        bool finished;
    };
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE("TutorialFinish " + std::to_string(c.tutorialFinish));
        if (c.tutorialFinish >= 0)
            Returning({{"TutorialFinish", c.tutorialFinish}});
        else
            Returning({});
        Start();
        EXPECT_EQ(TutorialManager::Instance.get(), Object("TutorialManager").GetComponent<TutorialManager>())
            << "each load's controller takes over from the last one's";
        EXPECT_EQ(Shown("TutorialBanner"), !c.finished);
        EXPECT_EQ(TextOf("TutorialText"), c.finished ? "" : "Move Towards the fueling pump");
        EXPECT_EQ(Shown("TutorialStep0"), !c.finished) << "the way to the pump and its trigger";
        EXPECT_FALSE(Shown("TutorialStep1"));
        EXPECT_EQ(NozzleReachable(), c.finished);
        EXPECT_EQ(ComputerReachable(), c.finished);
        for (const char* button : kHeldBack)
            EXPECT_EQ(Usable(button), c.finished) << button;
        EXPECT_TRUE(Usable("PauseButton"));
        EXPECT_TRUE(Usable("SettingsButton"));
        // The player's inputs switch the look off as they start; the tutorial starts after them.
        if (c.finished)
            EXPECT_GT(YawTurnedByTheLookStick(), 5.0f);
        else
            EXPECT_FLOAT_EQ(YawTurnedByTheLookStick(), 0.0f);
        Prefs::Reset();
    }
}

TEST_F(TutorialTest, FinishingLetsGoTheNozzleComputerLookAndCarsButTheButtonsWaitForTheNextStart) {
    TestFolder folder;
    Prefs::Open(folder.path() / "preferences.json");
    Start();
    TutorialManager& tutorial = Tutorial();
    CarSpawningSystem::Instance->OneTimeCar = true;  // the tutorial's car has come
    tutorial.setTutorialState(0);                    // the argument is not read

    EXPECT_EQ(Prefs::GetInt("TutorialFinish"), 1);
    EXPECT_FALSE(Shown("TutorialBanner"));
    EXPECT_TRUE(NozzleReachable());
    EXPECT_TRUE(ComputerReachable());
    EXPECT_TRUE(Object("Player").GetComponent<PlayerInputs>()->AllowRotation);
    EXPECT_FALSE(CarSpawningSystem::Instance->OneTimeCar);
    for (const char* button : kHeldBack)
        EXPECT_FALSE(Usable(button)) << button;
    EXPECT_TRUE(Shown("TutorialStep0")) << "the triggers too wait for setInterctableUI";

    // Finished for good: texts and steps sent now change nothing.
    tutorial.SetTutorialText("Now wait and Put the fuel nozel in car's fuel cork");
    tutorial.EnableTutorial(1);
    EXPECT_EQ(TextOf("TutorialText"), "Move Towards the fueling pump");
    EXPECT_FALSE(Shown("TutorialStep1"));

    // Already on disk: a crash now does not bring the tutorial back.
    Prefs::Open(folder.path() / "preferences.json");
    EXPECT_EQ(Prefs::GetInt("TutorialFinish"), 1);
}

TEST_F(TutorialTest, TheSkipButtonFinishesAndReleasesTheButtonsAtOnce) {
    Start();
    ASSERT_TRUE(Click("SkipTutorialButton"));
    EXPECT_EQ(Prefs::GetInt("TutorialFinish"), 1);
    EXPECT_FALSE(Shown("TutorialBanner"));
    EXPECT_FALSE(Shown("TutorialStep0"));
    EXPECT_TRUE(NozzleReachable());
    for (const char* button : kHeldBack)
        EXPECT_TRUE(Usable(button)) << button;
    EXPECT_GT(YawTurnedByTheLookStick(), 5.0f);
}

// The pump panel hides the play display but not the banner, whose text is about that panel; a camera
// shot (a trade) hides the banner with the display.
TEST_F(TutorialTest, TheBannerStaysBesideThePumpPanelButGivesWayToACameraShot) {
    Start();
    hub->OpenMeter();
    rt.Step(0.02f);
    EXPECT_FALSE(Shown("GameplayGroup"));
    EXPECT_TRUE(Shown("TutorialBanner"));
    hub->CloseMeter();
    hub->uiBinding->Hold(UiHold::Trade);
    rt.Step(0.02f);
    EXPECT_FALSE(Shown("TutorialBanner"));
    hub->uiBinding->Release(UiHold::Trade);
    rt.Step(0.02f);
    EXPECT_TRUE(Shown("TutorialBanner"));
}

// The forecourt's two steps: picking up the nozzle and opening the flap of the car at the bay move the
// banner and the steps on while the tutorial runs and leave them alone once it is done; the nozzle lets
// the player walk either way.
TEST_F(TutorialTest, TheNozzleAndTheFlapMoveTheStepsOnOnlyWhileItRuns) {
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "running");
        Returning({{"TutorialFinish", finished ? 1 : 0}});
        Start();
        PlayerInputs* inputs = Object("Player").GetComponent<PlayerInputs>();
        inputs->AllowMovement = false;
        hub->pickObjects->Interact();
        EXPECT_TRUE(inputs->AllowMovement);
        EXPECT_EQ(TextOf("TutorialText"),
                  finished ? "" : "Now wait and Put the fuel nozel in car's fuel cork");
        EXPECT_EQ(Object("TutorialStep3").activeSelf(), !finished);

        GameObject& car = Instantiate(hub->carSpawningSystem->spawnees[0], nullptr);
        car.transform().SetPosition({-60, 0, -14});
        rt.Step(0.02f);
        ParkSPace& bay = *hub->parkSPace;
        car.GetComponent<CarCustomer>()->OnTriggerEnter(*bay.GetComponent<BoxCollider>());
        bay.OnTriggerEnter(*car.GetComponent<BoxCollider>());
        car.GetComponentInChildren<OpenTank>()->Interact();
        EXPECT_EQ(TextOf("TutorialText"),
                  finished ? "" : "Now select fuel Category and fill car tank with it");
        EXPECT_EQ(Object("TutorialStep2").activeSelf(), !finished);
        EXPECT_EQ(Object("TutorialStep3").activeSelf(), !finished) << "the other steps stay as they are";
        Prefs::Reset();
    }
}

// The step switch on ten objects that start half shown: steps below 7 leave 7 and above alone, step 7
// hides what follows it, a step above 7 only hides 0 to 6, and a finished tutorial changes nothing.
TEST(TutorialSteps, EachStepShowsItsObjectAndHidesTheOthersUpTo7) {
    Runtime rt;
    rt.RegisterScene("Empty", [](Scene&) {});
    rt.LoadSceneNow("Empty");
    TutorialManager& tutorial = CreateGameObject("Tutorial").AddComponent<TutorialManager>();
    std::vector<GameObject*> objects;
    for (int i = 0; i < 10; ++i) {
        objects.push_back(&CreateGameObject("Step" + std::to_string(i)));
        tutorial.TutorialObjects.emplace_back(objects.back());
    }
    const std::string start = "1010101010";
    struct Row {
        int step;
        int tutorialFinish;
        const char* shown;
    };
    for (const Row r : {Row{0, 0, "1000000010"}, Row{3, 0, "0001000010"}, Row{7, 0, "0000000100"},
                        Row{8, 0, "0000000010"}, Row{3, 1, "1010101010"}}) {
        for (int i = 0; i < 10; ++i)
            objects[static_cast<std::size_t>(i)]->SetActive(start[static_cast<std::size_t>(i)] == '1');
        Prefs::SetInt("TutorialFinish", r.tutorialFinish);
        tutorial.EnableTutorial(r.step);
        std::string shown;
        for (GameObject* o : objects)
            shown += o->activeSelf() ? '1' : '0';
        EXPECT_EQ(shown, r.shown) << "step " << r.step << ", TutorialFinish " << r.tutorialFinish;
    }
}

}  // namespace
