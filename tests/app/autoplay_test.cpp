// The autoplay player and the rules it checks: the same seed plays the same game, byte for byte, and
// each check fails, in one line, on a fault seeded into a game that otherwise keeps the rules.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "TestFolder.h"
#include "app/Autoplay.h"
#include "app/AutoplayChecks.h"
#include "app/Scenario.h"
#include "app/ScenarioSession.h"
#include "core/GameManager.h"
#include "core/UIBinding.h"
#include "platform/Application.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/ads/AdScreen.h"
#include "scenes/Scenes.h"
#include "shop/Customer.h"
#include "shop/CustomerAgent.h"
#include "stock/InventorySystem.h"

namespace {

// Runs whole games, from scenario text or through a session driven directly, to test the automatic
// player and the rules checked after each frame. Scenario runs are judged by exit code, message
// and summary; Field reads the integer after a name there, or gives -1 when it is absent, so a
// missing figure fails a lower bound. CheckedGame wraps a session so that a test can let it play,
// plant a fault and get back the failing check's line. Tests that open a session themselves put
// the data path and preferences back afterwards.
int Field(const std::string& summary, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(summary, m, std::regex(name + " (-?[0-9]+)"))) return -1;
    return std::stoi(m[1]);
}

TEST(Autoplay, TheSameSeedPlaysTheSameGameFromAFreshInstall) {
    // From the consent question on a new device: the splash, the menu, the tutorial and on.
    constexpr const char* kFresh = "seed 21\nlocale en_US\nstart Consent\nautoplay 400\n";
    ScenarioOptions options;
    options.fileName = "fresh.scn";
    const ScenarioResult first = RunScenario(kFresh, options, RegisterGameScenes);
    const ScenarioResult second = RunScenario(kFresh, options, RegisterGameScenes);
    ASSERT_EQ(first.exitCode, 0) << first.message;
    ASSERT_EQ(second.exitCode, 0) << second.message;
    ASSERT_EQ(first.reports.size(), 1u);
    // The whole reports are compared, so any difference between the two runs fails, and the
    // figures below need reading from the first alone.
    EXPECT_EQ(first.reports, second.reports);
    const std::string& summary = first.reports.front();
    EXPECT_GT(Field(summary, "cars"), 2) << summary;
    EXPECT_GE(Field(summary, "shop level"), 1) << summary;
    // The dot pins the whole seconds: 400.0 or 400.3 passes, 4000 does not.
    EXPECT_NE(summary.find("game 400."), std::string::npos) << summary;
}

TEST(Autoplay, UntilStopsOnceTheExpectationHoldsAndFailsWithTheSummaryWhenTimeRunsOut) {
    ScenarioOptions options;
    const ScenarioResult reached = RunScenario(
        "seed 3\nprefs FIRST_TIME 1\nprefs TutorialFinish 1\nprefs C_LEVEL 1\nprefs C_CASH 1000\n"
        "prefs normal 100\nprefs highoctane 100\nprefs diesel 100\nstart Gameplay\n"
        "autoplay 3000 until prefs C_LEVEL 2\nexpect prefs C_LEVEL 2\n",
        options, RegisterGameScenes);
    ASSERT_EQ(reached.exitCode, 0) << reached.message;
    // Skips the five characters of "game " and lets stod read up to the first one that is no part
    // of a number. Less than 3000 means the run stopped on reaching level 2, not at its time
    // limit.
    EXPECT_LT(std::stod(reached.reports.at(0).substr(reached.reports.at(0).find("game ") + 5)), 3000.0);

    const ScenarioResult missed =
        RunScenario("seed 3\nstart Consent\nautoplay 5 until prefs C_LEVEL 5\n", options, RegisterGameScenes);
    EXPECT_EQ(missed.exitCode, 1);
    EXPECT_NE(missed.message.find("autoplay 5 until gave up after 5 s of game time: prefs C_LEVEL 5"),
              std::string::npos)
        << missed.message;
    EXPECT_NE(missed.message.find("(autoplay: game "), std::string::npos) << missed.message;
}

// What the advert layer's provider shows, as far as the player sees it: one card, closable after a
// while, counted when it closes.
class FakeAdScreen : public AdScreen {
public:
    // Written directly by the test, which puts up the card and decides when it may be closed.
    AdScreenState state;
    int closed = 0;
    int closedEarly = 0;
    const AdScreenState& screen() const override { return state; }
    void TapBanner() override {}
    void TapRect() override {}
    void CloseCard() override {
        // An early close is counted and leaves the card up, so a player that does not wait shows
        // in closedEarly.
        if (!state.closable) {
            ++closedEarly;
            return;
        }
        state.card = AdCard::None;
        state.closable = false;
        ++closed;
    }
};

TEST(Autoplay, AnAdvertCardIsWaitedOutThenClosedAndCounted) {
    TestFolder folder;
    const std::filesystem::path previous = Application::persistentDataPath();
    std::string error;
    ASSERT_TRUE(PrepareDataFolder(folder.path(), error)) << error;
    {
        // The inner block ends before the preferences and data path are reset, so no session is
        // alive when they change.
        ScenarioSession session(folder.path(), RegisterGameScenes);
        session.setUpPrefs = {{"FIRST_TIME", 1}, {"TutorialFinish", 1}, {"C_LEVEL", 1}};
        session.Start("Gameplay");
        // Declared before the player because the settings hold a reference to it: locals are
        // destroyed in reverse order, so it outlives the player.
        FakeAdScreen ads;
        ads.state.card = AdCard::Interstitial;
        AutoplaySettings settings;
        settings.adScreen = [&ads] { return &ads; };
        Autoplay player(session, std::move(settings));
        player.Play(1.0);
        EXPECT_EQ(ads.state.card, AdCard::Interstitial) << "the card is not closable yet";
        ads.state.closable = true;
        player.Play(1.0);
        EXPECT_EQ(ads.closed, 1);
        EXPECT_EQ(ads.closedEarly, 0);
        EXPECT_EQ(player.tally().adverts, 1);
        EXPECT_NE(player.Summary().find("adverts 1"), std::string::npos) << player.Summary();
        session.Stop();
    }
    Prefs::Reset();
    Application::SetPersistentDataPath(previous);
}

// A returning level-1 player's game on a fresh data folder, played by frames with the checks after
// each, into which a case seeds one fault.
class CheckedGame {
public:
    explicit CheckedGame(int level = 1) : previous_(Application::persistentDataPath()) {
        std::string error;
        // Throws because GoogleTest's fatal assertions cannot be used in a constructor.
        if (!PrepareDataFolder(folder_.path(), error)) throw std::runtime_error(error);
        session_ = std::make_unique<ScenarioSession>(folder_.path(), RegisterGameScenes);
        // The 1000 cash and 10 gold are the totals that the seeded wallet faults are measured
        // against.
        session_->setUpPrefs = {{"FIRST_TIME", 1}, {"TutorialFinish", 1}, {"C_LEVEL", level},
                                {"C_CASH", 1000},  {"C_GOLD", 10},        {"normal", 100}};
        session_->Start("Gameplay");
        checks_ = std::make_unique<PlayChecks>("seed 0; reproduce: the test");
        // The hook captures `this`, so the object must stay at one address while the session
        // lives. It is set before the first five frames, which are therefore checked too.
        session_->afterFrame = [this] { checks_->AfterFrame(*session_->runtime()); };
        session_->RunFrames("test", 5);
        // The stock file as the game writes it, so that a seeded change is the only difference.
        std::ofstream(stockFile()) << InventorySystem::Serialize(stock().inventory);
    }
    ~CheckedGame() {
        // The checks go first, then the session, while the data folder still exists: folder_ is a
        // member and is destroyed only after this body has run.
        checks_.reset();
        session_.reset();
        Prefs::Reset();
        Application::SetPersistentDataPath(previous_);
    }

    // Plays up to `seconds` of game time, then reads the files back; the check's line, or empty when
    // every rule held.
    std::string PlayFor(double seconds) {
        // A failing check ends the wait early by throwing ScenarioError, so the files are read
        // back only when the frames before them passed. Exceptions of other types go on to the
        // test.
        try {
            session_->WaitGameSeconds("test", seconds);
            checks_->CheckFiles(*session_->runtime());
        } catch (const ScenarioError& e) {
            return e.what();
        }
        return {};
    }

    InventorySystem& stock() { return *GameManager::instance->inventorySystem; }
    std::filesystem::path stockFile() const { return folder_.path() / "save2.JSON"; }
    const std::filesystem::path& folder() const { return folder_.path(); }
    Runtime& runtime() { return *session_->runtime(); }

private:
    TestFolder folder_;
    std::filesystem::path previous_;
    std::unique_ptr<ScenarioSession> session_;
    std::unique_ptr<PlayChecks> checks_;
};

TEST(PlayChecks, AGameThatKeepsTheRulesPasses) {
    CheckedGame game;
    // No player acts in this game, but 60 s is well under the 300 s after which a car standing at
    // the bay is reported.
    EXPECT_EQ(game.PlayFor(60.0), "");
}

TEST(PlayChecks, EachRuleFailsOnItsSeededFault) {
    struct Case {
        const char* fault;
        std::function<void(CheckedGame&)> seed;
        double seconds;
        const char* says;
    };
    // The wallet faults change one side of a comparison only: Prefs says 1005 while the recorded
    // changes still add up to 1000. A state that is wrong at once needs 0.1 s; rules about time
    // need longer, such as 400 s for a car that must first arrive and then stand for 300. That
    // case seeds nothing, since with nobody serving it the car simply stays.
    const Case cases[] = {
        {"a cash change left out of the record", [](CheckedGame&) { Prefs::SetInt("C_CASH", 1005); }, 0.1,
         "the wallet holds 1005 cash, the changes the wallet made add up to 1000"},
        {"a gold change left out of the record", [](CheckedGame&) { Prefs::SetInt("C_GOLD", 7); }, 0.1,
         "the wallet holds 7 gold, the changes the wallet made add up to 10"},
        {"a stock record dropped from the file",
         [](CheckedGame& g) {
             std::vector<ProductData> records = g.stock().inventory;
             records.erase(records.begin());
             std::ofstream(g.stockFile()) << InventorySystem::Serialize(records);
         },
         0.1, "units in save2.JSON"},
        {"a stock count below 0", [](CheckedGame& g) { g.stock().inventory.front().amount = -1; }, 0.1,
         "-1 units in stock"},
        {"a litre figure below 0", [](CheckedGame&) { Prefs::SetInt("normal", -3); }, 0.1,
         "-3 litres of normal in stock"},
        {"a saved file that does not read back",
         [](CheckedGame& g) { std::ofstream(g.folder() / "preferences.json") << "{\"C_CASH\": 10"; }, 0.1,
         "preferences.json does not read back"},
        {"the UI lock held with nothing open",
         [](CheckedGame&) { GameManager::instance->uiBinding->Hold(UiHold::PumpPanel); }, 7.0,
         "the display's UI lock has been held for"},
        {"a car left at the bay", [](CheckedGame&) {}, 400.0, "has stood at the bay for 300 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CheckedGame game;
        // The rules must hold before the fault goes in, so that the line which follows can be put
        // down to it.
        ASSERT_EQ(game.PlayFor(0.1), "");
        c.seed(game);
        const std::string line = game.PlayFor(c.seconds);
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        // Searching back from position 0 can only match at the start, so this requires the line to
        // begin with the text.
        EXPECT_EQ(line.rfind("autoplay check failed at ", 0), 0u) << line;
        EXPECT_NE(line.find("seed 0; reproduce: the test"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

TEST(PlayChecks, ACustomerThatNeverReachesItsCounterFails) {
    // The shop is open at level 2; the first customer comes 5 s in, and its walk is stopped on the way.
    CheckedGame game(2);
    // One second after the first customer comes, so it exists but is still on its way to the
    // counter.
    ASSERT_EQ(game.PlayFor(6.0), "");
    Customer* walking = nullptr;
    for (const auto& o : game.runtime().activeScene().objects())
        if (Customer* c = o->GetComponent<Customer>(); c && !c->isReady) walking = c;
    ASSERT_NE(walking, nullptr);
    walking->ai->SetEnabled(false);
    // The agent reference may be empty, hence the test before use.
    if (auto* agent = walking->ai->agent.get()) agent->SetEnabled(false);
    const std::string line = game.PlayFor(70.0);
    // The text stops after the first digit, so 60 s and 61.5 s both match; 70 s of play is long
    // enough to get there.
    EXPECT_NE(line.find("has walked for 6"), std::string::npos) << line;
}

}  // namespace
