// Level targets: the count of trades per shop level, its text and its sound, and the targets file.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/LevelManager.h"
#include "core/SoundBank.h"
#include "tests/core/CoreFixture.h"

namespace {

// Checks how trades are counted against the target of the current shop level, and how the targets
// file is read and refused. The scene tests start the game, put a short list in place of the
// loaded targets and have the text drawn again, so their numbers do not depend on the shipped
// file. The file tests call LoadTargets directly on files they write themselves.
class TargetsTest : public CoreTest {
protected:
    LevelManager& Levels() { return *hub->levelManager; }
    // Counts how often this effect has been played so far. The level-up and a reached target share
    // the sound, so the tests compare running totals.
    int Fanfares() { return device.Count(SoundBank::Effects()[8]->name); }
};

TEST_F(TargetsTest, ShippedTargetsLoadForEveryShopLevel) {
    // One record for each of the five shop levels, in level order: level 1 uses the first. A
    // target of 0 would be reached before any trade.
    const auto targets = LevelManager::LoadTargets(LevelManager::DefaultTargetsFile());
    ASSERT_EQ(targets.size(), 5u);
    for (const Client& c : targets)
        EXPECT_GT(c.parkedCustomer, 0);
}

TEST_F(TargetsTest, LevelUpResetsTheCountAndTheTargetSoundRepeatsBeyondIt) {
    Returning({{"C_LEVEL", 1}, {"C_TARGET", 3}});
    Start();
    // Replaced after Start, then UpdateTasks redraws the text: level 1 with 3 stored trades reads
    // 3/5.
    Levels().targets = {{5}, {8}, {12}};
    Levels().UpdateTasks();
    EXPECT_EQ(TextOf("TargetText"), "3/5");

    hub->AddXp(501);
    rt.RunGameSeconds(4.0, 0.02f);  // the bar fills, the level-up follows
    ASSERT_EQ(hub->level, 2);
    EXPECT_EQ(TextOf("TargetText"), "0/8");
    EXPECT_EQ(Fanfares(), 1) << "the level-up's own fanfare";

    // Seven trades stay one short of 8 and silent. The eighth reaches the target and the ninth
    // passes it, and each plays the sound, so the test is "at or above", not "equal".
    for (int trade = 1; trade <= 7; ++trade)
        Levels().TradeHappened();
    EXPECT_EQ(TextOf("TargetText"), "7/8");
    EXPECT_EQ(Fanfares(), 1);
    Levels().TradeHappened();
    EXPECT_EQ(TextOf("TargetText"), "8/8");
    EXPECT_EQ(Fanfares(), 2);
    Levels().TradeHappened();
    EXPECT_EQ(TextOf("TargetText"), "9/8");
    EXPECT_EQ(Fanfares(), 3);
    EXPECT_EQ(Prefs::GetInt("C_TARGET"), 9);
}

TEST_F(TargetsTest, LevelsBeyondTheRecordsAskForAThousand) {
    // Level 4 has no record in a list of three, so the text falls back to 1000. Initialize runs
    // again because the list changed after Start.
    Returning({{"C_LEVEL", 4}, {"C_TARGET", 2}});
    Start();
    Levels().targets = {{5}, {8}, {12}};
    Levels().Initialize();
    EXPECT_EQ(TextOf("TargetText"), "2/1000");
    Levels().TradeHappened();
    EXPECT_EQ(TextOf("TargetText"), "3/1000") << "no record: the target keeps its value";
    EXPECT_EQ(Fanfares(), 0);
}

TEST_F(TargetsTest, TheStoredCountIsShownAgainAfterARestart) {
    Returning({{"C_LEVEL", 2}});
    Start();
    // Asked from the loaded data rather than written as a number, so the shipped targets can be
    // tuned without breaking this test.
    const int target = Levels().TargetOf(2);
    Levels().TradeHappened();
    Levels().TradeHappened();
    EXPECT_EQ(TextOf("TargetText"), "2/" + std::to_string(target));
    // Loading the scene anew stands for a restart: the count of 2 can come back only from the
    // saved value.
    rt.LoadSceneNow("Gameplay");
    rt.Step(0.02f);
    EXPECT_EQ(TextOf("TargetText"), "2/" + std::to_string(target));
}

TEST(TargetsFileTest, FaultsNameTheFileAndTheField) {
    // The process id keeps test runs at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("roadstop-targets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "level_targets.json";
    // The rows go from a broken document to a single bad field. Records are numbered from 0, so a
    // fault in the second one is reported as targets[1]. 3000000000 is whole but above the int
    // limit of 2147483647, and 1e400 is beyond what a double can hold.
    struct Case {
        const char* text;
        const char* expected;  // part of the error
    } cases[] = {
        {"{\"targets\": [", "not valid JSON"},
        {"{\"levels\": []}", "\"targets\" is missing"},
        {"{\"targets\": []}", "\"targets\" must be a list"},
        {"{\"targets\": [{\"parkedCustomer\": 4}, {}]}", "targets[1].parkedCustomer is missing"},
        {"{\"targets\": [{\"parkedCustomer\": \"six\"}]}",
         "targets[0].parkedCustomer must be a whole number"},
        {"{\"targets\": [{\"parkedCustomer\": 0}]}", "targets[0].parkedCustomer must be a whole number"},
        {"{\"targets\": [{\"parkedCustomer\": 2.5}]}", "(found 2.5)"},
        {"{\"targets\": [{\"parkedCustomer\": 3000000000}]}", "targets[0].parkedCustomer"},
        {"{\"targets\": [{\"parkedCustomer\": 4}, {\"parkedCustomer\": 1e400}]}",
         "targets[1].parkedCustomer: number out of range"},
    };
    for (const Case& c : cases) {
        // The temporary stream empties the file, writes the row and closes at the end of this
        // statement, so the text is on disk before LoadTargets opens it.
        std::ofstream(file) << c.text;
        try {
            LevelManager::LoadTargets(file);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::runtime_error& e) {
            // The message must hold both the path and the faulty part, so that whoever edits the
            // file can find the spot.
            const std::string what = e.what();
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
    EXPECT_THROW(LevelManager::LoadTargets(dir / "missing.json"), std::runtime_error);
    // Not a file at all: refused at once (a FIFO is never waited on), naming it.
    const auto fifo = dir / "fifo.json";
    // Opening a FIFO to read waits for a writer, and none ever comes here. The loader must check
    // the kind of file before it opens it, or this test would hang. The directory goes through the
    // same check.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& notAFile : {fifo, dir}) {
        try {
            LevelManager::LoadTargets(notAFile);
            ADD_FAILURE() << "accepted " << notAFile;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(notAFile.string() + ": cannot be read (not a regular file)"),
                      std::string::npos)
                << e.what();
        }
    }
    // A valid list at the same path loads after all the refusals, with its records in file order.
    std::ofstream(file) << R"({"targets": [{"parkedCustomer": 4}, {"parkedCustomer": 7}]})";
    const auto ok = LevelManager::LoadTargets(file);
    ASSERT_EQ(ok.size(), 2u);
    EXPECT_EQ(ok[1].parkedCustomer, 7);
    std::filesystem::remove_all(dir);
}

}  // namespace
