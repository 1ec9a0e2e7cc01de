// One commit across files: the journal that makes it one, its replay at the next start, and a
// journal that is not ours.
#include "platform/SaveTransaction.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Storage.h"
#include "tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

std::string Raw(const fs::path& file) {
    // Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an
    // empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveTransactionTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Removed first: the hook may hold a reference to a local of the finished test body, which
        // a later write would touch.
        Storage::SetStepHook(nullptr);
        SaveTransaction::Reset();
        Prefs::Reset();
    }
    void WriteStock(const std::string& text) {
        // The callback keeps its own copy of the text, because inside a transaction it runs only
        // at the commit, after this function has returned.
        SaveTransaction::Write(
            stock_, [text]() -> std::optional<std::string> { return text; }, nullptr);
    }

    // Declared before the paths, which are initialised from it in declaration order.
    TestFolder dir_;
    const fs::path prefs_ = dir_.path() / "preferences.json";
    const fs::path stock_ = dir_.path() / "save2.JSON";
    const fs::path journal_ = dir_.path() / SaveTransaction::kJournalName;
};

TEST_F(SaveTransactionTest, WritesInsideOneTransactionReachTheDiskTogetherAtItsEnd) {
    Prefs::Open(prefs_);
    std::vector<std::string> steps;
    {
        // Commits in its destructor, at the closing brace of this block.
        SaveTransaction outer;
        Prefs::SetInt("C_CASH", 5);
        Prefs::Save();
        {
            SaveTransaction inner;  // nested: only the outermost commits
            WriteStock("[1]");
        }
        Prefs::SetInt("C_CASH", 4);  // taken along: the text is made when the commit runs
        Prefs::Save();
        EXPECT_FALSE(fs::exists(prefs_)) << "nothing written before the end";
        // Set after the writes are queued but before the block ends, so the steps recorded are
        // those of the commit.
        Storage::SetStepHook([&](std::string_view step, const fs::path& path) {
            steps.push_back(std::string(step) + " " + path.filename().string());
        });
    }
    EXPECT_EQ(steps.front(), "create journal.json.tmp." + std::to_string(::getpid()))
        << "the journal comes first";
    EXPECT_EQ(steps.back(), "unlink journal.json") << "and goes last";
    // Parsed rather than compared as text, so the layout of the saved JSON doesn't matter. The 4
    // set last wins over the 5.
    EXPECT_EQ(nlohmann::json::parse(Raw(prefs_))["C_CASH"], 4);
    EXPECT_EQ(Raw(stock_), "[1]");
    EXPECT_FALSE(fs::exists(journal_));

    // One file alone needs no journal.
    steps.clear();
    // No transaction is open here, so the file is on disk when the call returns. The hook is still
    // recording.
    WriteStock("[2]");
    EXPECT_EQ(Raw(stock_), "[2]");
    EXPECT_TRUE(std::none_of(steps.begin(), steps.end(),
                             [](const std::string& s) { return s.find("journal") != std::string::npos; }));
}

TEST_F(SaveTransactionTest, AJournalLeftByAKillIsCompletedBeforeTheFilesAreRead) {
    // The unnamed stream is closed at the end of the statement, so the text is on disk before Open
    // reads it.
    std::ofstream(prefs_) << "{\"C_CASH\":100}";
    std::ofstream(stock_) << "[old]";
    // Maps each file name to the whole new text of that file, not to a change in it.
    const nlohmann::json journal = {{"preferences.json", "{\"C_CASH\":40}"}, {"save2.JSON", "[new]"}};
    std::ofstream(journal_) << journal.dump();

    // Opening the preferences also completes the stock file, since the journal covers both.
    Prefs::Open(prefs_);
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 40);
    EXPECT_EQ(Raw(stock_), "[new]");
    EXPECT_EQ(Raw(fs::path(stock_.string() + ".bak")), "[old]") << "the copy before is the backup";
    EXPECT_FALSE(fs::exists(journal_));
    EXPECT_TRUE(Debug::CapturedContains("completed the last save of a run that ended while saving", true));
}

TEST_F(SaveTransactionTest, AJournalThatIsNotOursIsMovedAsideAndChangesNothing) {
    std::ofstream(prefs_) << "{\"C_CASH\":100}";
    // In turn: an unclosed object, a name that leads out of the folder, an array, a text that is
    // not a string, and bytes after the value. The length 27 is 25 characters of JSON plus the NUL
    // and the x, which a plain C string would cut off.
    for (const std::string& bad :
         {std::string("{\"preferences.json\":\"{}\""), std::string("{\"../x\":\"1\"}"), std::string("[]"),
          std::string("{\"preferences.json\":3}"), std::string("{\"preferences.json\":\"{}\"}\0x", 27)}) {
        SCOPED_TRACE(bad);
        std::ofstream(journal_, std::ios::binary | std::ios::trunc) << bad;
        Prefs::Open(prefs_);
        // Some of these journals carry "{}" for this file, so applying one would lose the 100.
        EXPECT_EQ(Prefs::GetInt("C_CASH"), 100);
        EXPECT_FALSE(fs::exists(journal_));
        EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "x"));
    }
    // Five journals were set aside in the same folder, so the suffix gets to 4 only if each takes
    // a new name.
    EXPECT_TRUE(fs::exists(dir_.path() / "journal.json.corrupt.4")) << "each one kept for a bug report";
}

}  // namespace
