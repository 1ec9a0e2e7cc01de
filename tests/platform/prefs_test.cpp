/*
 * Takes the Prefs integer store through its life on disk: open, change in memory, flush, then open
 * again, which plays the part of a restart. The fixture works in its own folder with three related
 * names: the file, its ".bak" backup and the ".corrupt" name a damaged file is moved to. Tests
 * plant bytes with WriteRaw and read results with ReadJson, which parses the file without going
 * through Prefs. The store outlives each fixture object, so TearDown resets it. The last test
 * kills a process during its saves and requires both copies to be whole flushes.
 */
#include "platform/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "platform/Log.h"
#include "platform/Storage.h"
#include "tests/KillWhileWriting.h"
#include "tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

void WriteRaw(const fs::path& file, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next reader sees the whole text. Binary mode keeps the planted bytes exact.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

nlohmann::json ReadJson(const fs::path& file) {
    // With exceptions turned off, a missing file or bad JSON gives a discarded value. That equals
    // no expected object, so the calling test fails on its comparison rather than by a throw.
    return nlohmann::json::parse(Storage::ReadFile(file).value_or(""), nullptr, false);
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {}
    void TearDown() override {
        Prefs::Reset();
        Debug::SetConsoleEcho(true);
    }

    // Must stay above the paths: members are initialised in declaration order, file_ calls
    // dir_.path(), and the other two are built from file_.
    TestFolder dir_;
    const fs::path file_ = dir_.path() / "preferences.json";
    const fs::path backup_ = fs::path(file_.string() + ".bak");
    const fs::path corrupt_ = fs::path(file_.string() + ".corrupt");
};

TEST_F(PrefsTest, UnflushedValuesReadBackInTheSameRun) {
    Prefs::Open(file_);
    EXPECT_EQ(Prefs::GetInt("volume", 7), 7);
    EXPECT_FALSE(Prefs::HasKey("volume"));

    Prefs::SetInt("volume", 80);
    Prefs::SetInt("volume", 65);
    Prefs::SetInt("tutorial", -3);
    EXPECT_EQ(Prefs::GetInt("volume"), 65);
    EXPECT_EQ(Prefs::GetInt("tutorial", 1), -3);
    EXPECT_TRUE(Prefs::HasKey("volume"));

    Prefs::DeleteKey("tutorial");
    EXPECT_FALSE(Prefs::HasKey("tutorial"));
    EXPECT_EQ(Prefs::GetInt("tutorial", 1), 1);
    EXPECT_FALSE(Storage::Exists(file_)) << "nothing is written before a flush";
}

TEST_F(PrefsTest, FlushedValuesSurviveARestartUnflushedOnesDoNot) {
    Prefs::Open(file_);
    Prefs::SetInt("money", 1500);
    Prefs::SetInt("lowest", INT_MIN);
    Prefs::SetInt("highest", INT_MAX);
    Prefs::Save();
    Prefs::SetInt("money", 2000);
    Prefs::SetInt("late", 5);

    // Opening again drops what is in memory and reads the disk, so money goes back from 2000 to
    // the flushed 1500 and "late" is gone.
    Prefs::Open(file_);
    EXPECT_EQ(Prefs::File(), file_);
    EXPECT_EQ(Prefs::GetInt("money"), 1500);
    EXPECT_EQ(Prefs::GetInt("lowest"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("highest"), INT_MAX);
    EXPECT_FALSE(Prefs::HasKey("late"));
    // Other tools (the scenario runner, support) read this file: a plain object of integers.
    EXPECT_EQ(ReadJson(file_), (nlohmann::json{{"highest", INT_MAX}, {"lowest", INT_MIN}, {"money", 1500}}));
    EXPECT_TRUE(Debug::Captured().empty());
}

TEST_F(PrefsTest, SaveIfDirtyWritesOnlyAfterAChange) {
    Prefs::Open(file_);
    Prefs::SetInt("volume", 1);
    Prefs::SaveIfDirty();
    ASSERT_TRUE(Storage::Exists(file_));

    // With the file gone, any write would show up as a new file.
    fs::remove(file_);
    Prefs::SaveIfDirty();
    Prefs::SetInt("volume", 1);  // same value: not a change
    Prefs::SaveIfDirty();
    EXPECT_FALSE(Storage::Exists(file_));

    // Removing a key that exists is a change, so this flush writes the file again, now as an empty
    // object.
    Prefs::DeleteKey("volume");
    Prefs::SaveIfDirty();
    EXPECT_EQ(ReadJson(file_), nlohmann::json::object());
}

TEST_F(PrefsTest, ResetStoreIsNeverWrittenUntilOpened) {
    Prefs::Open(file_);
    Prefs::SetInt("money", 1);
    Prefs::Save();

    Prefs::Reset();
    EXPECT_EQ(Prefs::File(), fs::path());
    EXPECT_FALSE(Prefs::HasKey("money"));
    // After Reset the store still takes values in memory but has no path, so neither kind of save
    // below may touch the old file.
    Prefs::SetInt("money", 2);
    Prefs::Save();
    Prefs::SaveIfDirty();
    EXPECT_EQ(ReadJson(file_), (nlohmann::json{{"money", 1}}));
    // A second flush would have turned the first file into the backup, so a missing backup shows
    // that only the one before Reset took place.
    EXPECT_FALSE(Storage::Exists(backup_));
    EXPECT_TRUE(Debug::Captured().empty()) << "no write was even attempted";

    Prefs::Open(file_);
    EXPECT_EQ(Prefs::GetInt("money"), 1);
}

// One way to spoil a saved file. The function gets the good text and returns the bytes to plant in
// its place. The name ends up in the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> apply;
};

class PrefsDamagedFile : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsDamagedFile, IsMovedAsideAndTheBackupIsUsed) {
    Prefs::Open(file_);
    Prefs::SetInt("volume", 1);
    Prefs::Save();
    // The second flush makes the first one the backup: the file holds volume 2 and money 9, the
    // backup only volume 1. Reading volume 1 and no money after the restart therefore proves which
    // copy was loaded.
    Prefs::SetInt("volume", 2);
    Prefs::SetInt("money", 9);
    Prefs::Save();
    const std::string damaged = GetParam().apply(Storage::ReadFile(file_).value());
    WriteRaw(file_, damaged);
    Debug::ClearCaptured();

    Prefs::Open(file_);  // the restart

    EXPECT_EQ(Prefs::GetInt("volume"), 1);
    EXPECT_FALSE(Prefs::HasKey("money")) << "nothing is half-read from the damaged file";
    EXPECT_EQ(Storage::ReadFile(corrupt_), damaged);
    EXPECT_TRUE(Debug::CapturedContains(file_.string() + " is damaged; moved aside to " + corrupt_.string()));
    EXPECT_TRUE(Debug::CapturedContains(file_.string() + ": restored from backup " + backup_.string()));

    // The next flush recreates the file and must not replace the good backup with anything worse.
    Prefs::SaveIfDirty();
    // No value was set since the restart, so the restore itself must count as an unsaved change
    // for SaveIfDirty to write this file.
    EXPECT_EQ(ReadJson(file_), (nlohmann::json{{"volume", 1}}));
    EXPECT_EQ(ReadJson(backup_), (nlohmann::json{{"volume", 1}}));
}

// The cases run from text that doesn't parse to valid JSON with the wrong root or value type.
// Garbage passes its length of 5 because it begins with a zero byte, which would otherwise end the
// string at once. 1e400 is too large for a double, so the parser rejects it. The last lambda makes
// the name a suffix, as in "IsMovedAsideAndTheBackupIsUsed/Empty".
INSTANTIATE_TEST_SUITE_P(
    Damages, PrefsDamagedFile,
    ::testing::Values(
        Damage{"CutShort", [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        Damage{"Empty", [](const std::string&) { return std::string(); }},
        Damage{"Garbage", [](const std::string&) { return std::string("\x00\xff\xfe{{", 5); }},
        Damage{"NotAnObject", [](const std::string&) { return std::string("[1, 2]"); }},
        Damage{"TextValue", [](const std::string&) { return std::string(R"({"volume": "loud"})"); }},
        Damage{"Fraction", [](const std::string&) { return std::string(R"({"volume": 1.5})"); }},
        Damage{"NumberOutOfRange", [](const std::string&) { return std::string(R"({"volume": 1e400})"); }},
        Damage{"Nested", [](const std::string&) { return std::string(R"({"volume": {"level": 1}})"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading these names like an ordinary file would go wrong in different ways: opening a FIFO waits
// for a writer, /dev/zero never ends, and a folder has no contents to read. Open has to notice the
// type first and treat the name like a damaged file.
TEST_F(PrefsTest, ANameThatIsNoFileFallsBackToTheBackupAtOnce) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> place;
    };
    const std::vector<Case> table = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // Clears the previous round's leftovers, above all the entry already moved to the
        // ".corrupt" name. A symlink is removed as a link, without touching its target.
        fs::remove_all(dir_.path());
        fs::create_directory(dir_.path());
        WriteRaw(backup_, R"({"money": 12})");
        c.place(file_);
        Debug::ClearCaptured();

        Prefs::Open(file_);

        EXPECT_EQ(Prefs::GetInt("money"), 12);
        EXPECT_TRUE(Debug::CapturedContains(
            file_.string() + " could not be read (not a regular file); moved aside to " + corrupt_.string()));
        Prefs::Save();
        EXPECT_EQ(ReadJson(file_), (nlohmann::json{{"money", 12}}));
        EXPECT_EQ(ReadJson(backup_), (nlohmann::json{{"money", 12}}));
    }
}

TEST_F(PrefsTest, AFileWithoutAGameIsDamagedWhileTheBackupHoldsOne) {
    // A game in progress in the backup, and a file that has lost it ("{}" from a reset or a bad tool).
    WriteRaw(backup_, R"({"FIRST_TIME": 1, "C_CASH": 740})");
    WriteRaw(file_, "{}");

    // The second argument names the key that marks a game in progress. A stored 0 counts as no
    // game, just like a missing key, as the table in the next test shows.
    Prefs::Open(file_, "FIRST_TIME");

    EXPECT_EQ(Prefs::GetInt("C_CASH"), 740);
    EXPECT_EQ(Storage::ReadFile(corrupt_), "{}");
    // Comparing the whole list, not searching it, also proves that this case is reported in one
    // line rather than as separate damage and restore messages.
    EXPECT_EQ(Debug::Captured(), std::vector<std::string>{
                                     file_.string() + " holds no game but its backup does; moved aside to " +
                                     corrupt_.string() + " and restored from backup " + backup_.string()});
    // The next flush must not make the empty file the backup.
    Prefs::SaveIfDirty();
    EXPECT_EQ(ReadJson(file_), (nlohmann::json{{"C_CASH", 740}, {"FIRST_TIME", 1}}));
    EXPECT_EQ(ReadJson(backup_), (nlohmann::json{{"C_CASH", 740}, {"FIRST_TIME", 1}}));
}

TEST_F(PrefsTest, AFileWithoutAGameAndNoGameInTheBackupIsAFirstRun) {
    const std::vector<std::pair<const char*, const char*>> table = {
        {"{}", nullptr},                  // no backup at all
        {"{}", R"({"UserConsent": 1})"},  // the backup has no game either
        {"{}", R"({"FIRST_TIME": 0})"},
        {R"({"UserConsent": 1})", "{\"FIRST"},  // the backup is damaged: nothing to restore
    };
    for (const auto& [primary, backup] : table) {
        SCOPED_TRACE(primary + std::string(" / ") + (backup ? backup : "no backup"));
        // The previous row may have left a backup behind, and a row with nullptr needs there to be
        // none. Removing a file that doesn't exist is no error here.
        fs::remove(backup_);
        if (backup) WriteRaw(backup_, backup);
        WriteRaw(file_, primary);
        Debug::ClearCaptured();

        Prefs::Open(file_, "FIRST_TIME");

        EXPECT_EQ(Prefs::GetInt("FIRST_TIME"), 0);
        EXPECT_EQ(ReadJson(file_), nlohmann::json::parse(primary)) << "left where it is";
        EXPECT_FALSE(Storage::Exists(corrupt_));
        EXPECT_TRUE(Debug::Captured().empty());
    }
}

TEST_F(PrefsTest, FortyThousandKeysLoadAndSaveWhole) {
    // Far more than the game writes; reading and writing must stay linear in the number of keys (the
    // timing is in bench/prefs_bench.cpp).
    constexpr int kKeys = 40000;
    std::string text = "{";
    // The comma goes before each entry but the first, which keeps the text valid JSON. Values run
    // from -1000 for key0 to 278993 for key39999, so both signs are covered.
    for (int i = 0; i < kKeys; ++i)
        text += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":" + std::to_string(i * 7 - 1000);
    text += "}";
    WriteRaw(file_, text);

    Prefs::Open(file_);
    // No stored value equals the INT_MIN default, so a key lost in loading fails here instead of
    // passing by chance.
    for (int i = 0; i < kKeys; ++i)
        ASSERT_EQ(Prefs::GetInt("key" + std::to_string(i), INT_MIN), i * 7 - 1000) << i;
    Prefs::SetInt("key0", 5);
    Prefs::Save();
    Prefs::Open(file_);

    const nlohmann::json saved = ReadJson(file_);
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(saved["key0"], 5);
    EXPECT_EQ(saved["key39999"], 39999 * 7 - 1000);
    EXPECT_EQ(Prefs::GetInt("key12345"), 12345 * 7 - 1000);
    EXPECT_TRUE(Debug::Captured().empty());
}

TEST_F(PrefsTest, BothCopiesDamagedStartsEmptyAndSaysSo) {
    WriteRaw(file_, "{\"volume\": 3");
    // An empty backup is as unusable as the cut-off file. Both get moved aside under their own
    // ".corrupt" names, and the store must still save and load normally afterwards.
    WriteRaw(backup_, "");

    Prefs::Open(file_);

    EXPECT_FALSE(Prefs::HasKey("volume"));
    EXPECT_TRUE(Debug::CapturedContains(file_.string() + ": no usable copy, starting from defaults"));
    EXPECT_TRUE(Storage::Exists(corrupt_));
    EXPECT_TRUE(Storage::Exists(fs::path(backup_.string() + ".corrupt")));
    Prefs::SetInt("volume", 4);
    Prefs::Save();
    Prefs::Open(file_);
    EXPECT_EQ(Prefs::GetInt("volume"), 4);
}

TEST_F(PrefsTest, OutOfRangeNumbersClampToInt32) {
    // Each number leaves the int range by a different route. "big" and "small" fit in 64 signed
    // bits, "huge" only in unsigned ones, where a plain signed conversion would give -1. "vast"
    // and "tiny" fit in neither, so the parser stores them as doubles; they must still clamp,
    // although a fraction such as 1.5 makes a file damaged.
    WriteRaw(file_, R"({"big": 99999999999, "small": -99999999999, "huge": 18446744073709551615,
                        "vast": 100000000000000000000000, "tiny": -100000000000000000000000, "ok": 42})");

    Prefs::Open(file_);

    EXPECT_EQ(Prefs::GetInt("big"), INT_MAX);
    EXPECT_EQ(Prefs::GetInt("small"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("huge"), INT_MAX);
    EXPECT_EQ(Prefs::GetInt("vast"), INT_MAX);
    EXPECT_EQ(Prefs::GetInt("tiny"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("ok"), 42);
    EXPECT_TRUE(Debug::Captured().empty()) << "an out-of-range number doesn't make the file damaged";
}

constexpr int kExtraKeys = 40;

// Ties a second key to the counter so that a mix of two flushes shows up: counter 5 needs 162,
// while the flush before it wrote 131.
int CheckOf(int counter) {
    return counter * 31 + 7;
}

// True when `json` is one whole flush from the crash test below.
bool IsCompleteFlush(const nlohmann::json& json, int& counter) {
    // Sets `out` only on success. The contains test has to come first, because [] on a const
    // object requires the key to exist.
    const auto intAt = [&](const std::string& key, int& out) {
        if (!json.contains(key) || !json[key].is_number_integer()) return false;
        out = json[key].get<int>();
        return true;
    };
    int check = 0;
    if (!json.is_object() || !intAt("counter", counter) || !intAt("check", check)) return false;
    if (check != CheckOf(counter)) return false;
    for (int i = 0; i < kExtraKeys; ++i) {
        int upgrade = 0;
        // The expected value depends on both the counter and the index: with counter 5, upgrade39
        // must be 44. One value left over from another flush is enough to fail.
        if (!intAt("upgrade" + std::to_string(i), upgrade) || upgrade != counter + i) return false;
    }
    // The 40 upgrades plus counter and check make 42 keys, so an extra key is rejected too.
    return json.size() == kExtraKeys + 2;
}

TEST_F(PrefsTest, KilledWhileSavingLeavesACompleteFile) {
    constexpr int kRounds = 150;
    // The trace shows the seed on failure, so the same random sequence can be fed in again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "delay seed " << seed);
    std::mt19937 rng(seed);
    Prefs::Open(file_);
    Prefs::SetInt("counter", 0);
    Prefs::SetInt("check", CheckOf(0));
    for (int i = 0; i < kExtraKeys; ++i)
        Prefs::SetInt("upgrade" + std::to_string(i), i);
    // This first complete flush, with counter 0, is the baseline that `last` starts from.
    Prefs::Save();

    int last = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Starting at last + 1 keeps the counters rising from round to round, so a file left by an
        // earlier round can't pass for a new one.
        const KillResult killed = KillWhileWriting(
            last + 1,
            [](std::int64_t counter) {
                const int c = static_cast<int>(counter);
                Prefs::SetInt("counter", c);
                for (int i = 0; i < kExtraKeys; ++i)
                    Prefs::SetInt("upgrade" + std::to_string(i), c + i);
                Prefs::SetInt("check", CheckOf(c));
                // The calls above change only memory. The file is touched here, so this is the
                // step a kill has to interrupt to do harm.
                Prefs::Save();
                return true;
            },
            rng);
        ASSERT_TRUE(killed.killed) << killed.what << " in round " << round;

        int current = -1;
        ASSERT_TRUE(IsCompleteFlush(ReadJson(file_), current))
            << "torn or missing file after round " << round;
        // Each child flushed at least once before the kill, so a flush can't have been lost.
        ASSERT_GT(current, last) << "round " << round;
        // The backup only has to be one whole flush; which one isn't checked, as the kill can land
        // at different points of a save.
        int previous = -1;
        ASSERT_TRUE(IsCompleteFlush(ReadJson(backup_), previous)) << "torn backup after round " << round;

        // The game's own loader must agree, without finding anything damaged.
        Debug::ClearCaptured();
        // Also brings this process's store up to date with what the killed child left on disk.
        Prefs::Open(file_);
        ASSERT_EQ(Prefs::GetInt("counter"), current);
        ASSERT_TRUE(Debug::Captured().empty()) << ::testing::PrintToString(Debug::Captured());
        last = current;
    }
}

}  // namespace
