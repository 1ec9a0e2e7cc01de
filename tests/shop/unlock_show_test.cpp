// The unlock show of a new counter on the gameplay scene as built: its timetable of shots, the shower
// and sound 15, the controls hidden from the level-up to the reload, and how it meets a trade (a
// level-up won by the trade itself, one armed just before a serve); and Escape backing out of a trade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AudioController.h"
#include "core/CoreFixture.h"
#include "core/UIBinding.h"
#include "platform/camera/CameraBrain.h"
#include "shop/Counter.h"
#include "shop/CounterManager.h"
#include "shop/Customer.h"
#include "shop/TradeManager.h"
#include "shop/TraderUI.h"
#include "stock/InventorySystem.h"

namespace {

constexpr float kDt = 0.02f;

class UnlockShowTest : public CoreTest {
protected:
    void Begin(int xp) {
        // A player with experience to level up on has been through the tutorial (and its fly-over).
        Returning(
            {{"C_CASH", 1000}, {"C_GOLD", 10}, {"C_LEVEL", 1}, {"currentxp", xp}, {"TutorialFinish", 1}});
        Start();
        first = hub;
        rt.RunGameSeconds(4.0, kDt);  // the bar catches up with the stored experience
        product = hub->inventorySystem->products.front().get();
        hub->inventorySystem->Add(*product, 2);
    }
    // A buying customer waiting at the first counter, as the spawner's would be on arrival.
    Customer& Waiting(float offer) {
        GameObject& o = CreateGameObject("Customer");
        o.transform().SetPosition(Object("Counter0Stand").transform().position());
        Customer& c = o.AddComponent<Customer>();
        c.headUp = CreateGameObject("HeadUp", &o.transform());
        c.productToTrade = product;
        c.customerType = 0;
        c.offer = offer;
        c.rate = (offer - static_cast<float>(product->price)) / static_cast<float>(product->price) * 100.0f;
        c.Ready();
        return c;
    }
    bool Reloaded() const { return GameManager::instance.get() != first.get(); }
    bool ControlsShown() {
        UIBinding& d = *hub->uiBinding;
        return d.controls->activeSelf() || d.gameplay->activeSelf();
    }
    std::string Shot() {
        const CameraBrain* brain = CameraBrain::current();
        const VirtualCamera* v = brain ? brain->activeCamera() : nullptr;
        return v ? v->gameObject().name : "none";
    }
    TradeManager& Trade() { return *hub->tradeManager; }

    // One frame of the show as the player sees it.
    struct Frame {
        double t;
        std::string shot;
        bool controls, particle, unlockedScreen;
    };
    // Plays frames until the scene reloads; t counts game seconds from the first of them.
    std::vector<Frame> PlayToReload(double limit = 12.0) {
        std::vector<Frame> frames;
        GameObject& sparkle = Object("Counter1Sparkle");
        double t = 0.0;
        while (!Reloaded() && t < limit) {
            rt.Step(kDt);
            t += kDt;
            if (Reloaded()) break;
            frames.push_back(
                {t, Shot(), ControlsShown(), sparkle.activeSelf(), Shown("LevelUnlockedScreen")});
        }
        reloadAt = t;
        return frames;
    }
    // When the shot first became `name` at or after `from`.
    static double FirstShot(const std::vector<Frame>& frames, const std::string& name, double from) {
        for (const Frame& f : frames)
            if (f.t >= from && f.shot == name) return f.t;
        return -1.0;
    }
    // The timetable, counted from the far shot's first frame: each step on the first frame at or after
    // its time, and the reload with the 8.1 s step.
    void ExpectTimetable(const std::vector<Frame>& frames) {
        const double start = FirstShot(frames, "UnlockCameraFar", 0.0);
        ASSERT_GE(start, 0.0) << "the show never began";
        const std::pair<const char*, double> steps[] = {{"UnlockCameraNear", 0.1},
                                                        {"UnlockCameraFar", 2.1},
                                                        {"UnlockCameraNear", 4.1},
                                                        {"UnlockCameraFar", 6.1}};
        for (auto [shot, at] : steps) {
            const double seen = FirstShot(frames, shot, start + at - 1e-4) - start;
            EXPECT_GE(seen, at - 1e-4) << shot << " at " << at;
            EXPECT_LT(seen, at + kDt + 1e-4) << shot << " at " << at;
        }
        EXPECT_GE(reloadAt - start, 8.1 - 1e-4);
        EXPECT_LT(reloadAt - start, 8.1 + kDt + 1e-4) << "the reload comes within one frame of 8.1 s";
        for (const Frame& f : frames) {
            if (f.t < start) continue;
            EXPECT_FALSE(f.controls) << "controls shown at " << f.t - start << " s into the show";
            EXPECT_TRUE(f.unlockedScreen) << "at " << f.t - start;
            EXPECT_EQ(f.particle, f.t - start >= 0.1 - 1e-4) << "the shower at " << f.t - start;
        }
    }
    void ExpectReloadedAtLevelTwo() {
        ASSERT_TRUE(Reloaded());
        hub = GameManager::instance.get();
        rt.Step(kDt);
        EXPECT_EQ(hub->level, 2);
        EXPECT_TRUE(Shown("Counter1"));
        EXPECT_FALSE(Shown("Counter2"));
        EXPECT_FALSE(Shown("Counter1Sparkle"));
        EXPECT_TRUE(ControlsShown());
        EXPECT_EQ(Shot(), "FirstPersonShot");
    }
    int Played(int effect) {
        return device.Count(AudioController::instance->sfxClips[static_cast<std::size_t>(effect)]->name);
    }

    Ref<GameManager> first;
    Product* product = nullptr;
    double reloadAt = 0.0;
};

TEST_F(UnlockShowTest, ALevelUpShowsTheNewCounterThenReloads) {
    Begin(480);
    ASSERT_EQ(Shot(), "FirstPersonShot");
    hub->AddXp(50);
    const int sound = Played(15);
    const std::vector<Frame> frames = PlayToReload();
    ExpectTimetable(frames);
    EXPECT_EQ(Played(15) - sound, 1);
    EXPECT_TRUE(Debug::CapturedContains("Ads not Availabe")) << "the interstitial was asked for";
    ExpectReloadedAtLevelTwo();
    EXPECT_EQ(Prefs::GetInt("currentxp", -1), 30);
}

TEST_F(UnlockShowTest, TheShowerMovesWhileShown) {
    Begin(0);
    Transform& piece = *Object("Counter0Sparkle").transform().GetChild(0);
    Object("Counter0Sparkle").SetActive(true);
    rt.Step(kDt);
    const glm::vec3 before = piece.localPosition;
    rt.Step(kDt);
    EXPECT_GT(glm::length(piece.localPosition.value() - before), 1e-3f);
}

// The trade's own +50 levels up: the show begins while the trade's reaction shot still lingers, takes
// the screen from it, and the trade's end 2 s later does not bring the controls back mid-show.
TEST_F(UnlockShowTest, ALevelUpWonByATradeTakesOverTheReactionShot) {
    Begin(480);
    Customer& c = Waiting(15.0f);
    c.Interact();
    rt.RunGameSeconds(2.2, kDt);
    ASSERT_TRUE(hub->tradeManager->ui->isOpen());
    Trade().Accept();
    const std::vector<Frame> frames = PlayToReload();
    const double start = FirstShot(frames, "UnlockCameraFar", 0.0);
    ASSERT_GE(start, 0.0);
    EXPECT_LT(start, 0.5) << "the show does not wait for the reaction shot to end";
    EXPECT_EQ(frames.front().shot, "TradeFocusCamera");
    ExpectTimetable(frames);
    ExpectReloadedAtLevelTwo();
}

// Armed a moment before the serve: the show waits while the view is on its way and the window is open,
// then starts as soon as the player has decided; meanwhile and during the show no other trade starts.
TEST_F(UnlockShowTest, ALevelUpArmedBeforeAServeWaitsForTheDecision) {
    Begin(420);
    Customer& c = Waiting(15.0f);
    hub->AddXp(100);  // the bar needs about half a second to fill
    c.Interact();
    ASSERT_EQ(Trade().state(), TradeManager::State::Focusing);
    rt.RunGameSeconds(1.0, kDt);
    EXPECT_EQ(hub->levelNum, 1) << "the level-up itself is not held back";
    EXPECT_TRUE(hub->counterManager->showing());
    rt.RunGameSeconds(1.3, kDt);
    ASSERT_TRUE(hub->tradeManager->ui->isOpen()) << "the window opens as usual";
    EXPECT_FALSE(Shown("UnlockCameraFar"));
    EXPECT_EQ(Shot(), "TradeFocusCamera");
    Customer& other = Waiting(12.0f);
    other.Interact();
    EXPECT_TRUE(other.isReady);

    Trade().Reject();
    const std::vector<Frame> frames = PlayToReload();
    ASSERT_FALSE(frames.empty());
    EXPECT_LE(FirstShot(frames, "UnlockCameraFar", 0.0), 2 * kDt + 1e-4) << "it starts once decided";
    ExpectTimetable(frames);
}

TEST_F(UnlockShowTest, NoTradeStartsDuringTheShow) {
    Begin(480);
    hub->AddXp(50);
    rt.RunGameSeconds(3.0, kDt);
    ASSERT_TRUE(Shown("UnlockCameraFar") || Shown("UnlockCameraNear"));
    Customer& c = Waiting(12.0f);
    c.Interact();
    EXPECT_TRUE(Trade().idle());
    EXPECT_TRUE(c.isReady);
    EXPECT_TRUE(c.headUp->activeSelf());
}

// Escape with the trade window open backs out through the roll-back: the window closes, the view and
// the controls come back, and the customer keeps waiting to be served.
TEST_F(UnlockShowTest, EscapeBacksOutOfATrade) {
    Begin(0);
    Customer& c = Waiting(15.0f);
    c.Interact();
    rt.RunGameSeconds(2.2, kDt);
    ASSERT_TRUE(Shown("TradeWindow"));
    rt.input.Tap(KeyCode::Escape);
    rt.Step(kDt);
    rt.Step(kDt);
    EXPECT_FALSE(Shown("TradeWindow"));
    EXPECT_TRUE(Trade().idle());
    EXPECT_TRUE(ControlsShown());
    EXPECT_TRUE(c.isReady);
    EXPECT_TRUE(c.headUp->activeSelf());
    EXPECT_FALSE(Shown("PausedScreen")) << "one press, one step back";
}

}  // namespace
