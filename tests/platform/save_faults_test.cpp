// Faults met from outside the game: a copy that cannot be read (which is not damage), bytes after the
// JSON value, a disk that refuses every save, a store near the size limit, and hard links a kill
// leaves between a file and its backup.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Notice.h"
#include "platform/Prefs.h"
#include "platform/SaveTransaction.h"
#include "platform/Storage.h"
#include "stock/InventorySystem.h"
#include "tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

void WriteRaw(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string Raw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int LinesWith(const std::string& text) {
    const std::vector<std::string> lines = Debug::Captured();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::ClearCaptured();
        Notice::Clear();
        Storage::ForgetReportedFailures();
    }
    void TearDown() override {
        Storage::SetReadFault(nullptr);
        Prefs::Reset();
        Notice::Clear();
    }

    TestFolder dir_;
    const fs::path file_ = dir_.path() / "preferences.json";
    const fs::path backup_ = fs::path(file_.string() + ".bak");
};

enum class Where { File, Backup, Both };
struct ReadFaultCase {
    const char* name;
    int fault;  // an errno value or Storage::kShortRead
    Where where;
};

class PrefsReadFault : public SaveFaults, public ::testing::WithParamInterface<ReadFaultCase> {};

// A copy that cannot be read is left where it is and never saved over; the game goes on with what it
// could read, saving nothing of that file in this run, and says so once in the log and on screen.
// The next start that can read the file is back on the player's game.
TEST_P(PrefsReadFault, NothingIsMovedOrSavedOverAndItIsSaidOnce) {
    const ReadFaultCase& c = GetParam();
    const std::string fileText = "{\n  \"C_CASH\": 700,\n  \"FIRST_TIME\": 1\n}\n";
    const std::string backupText = "{\n  \"C_CASH\": 600,\n  \"FIRST_TIME\": 1\n}\n";
    WriteRaw(file_, fileText);
    WriteRaw(backup_, backupText);
    const std::vector<std::string> before = Entries(dir_.path());
    Storage::SetReadFault([&](const fs::path& path) {
        const bool hit =
            (path == file_ && c.where != Where::Backup) || (path == backup_ && c.where != Where::File);
        return hit ? c.fault : 0;
    });

    Prefs::Open(file_, "FIRST_TIME");

    const int expectedCash = c.where == Where::File ? 600 : c.where == Where::Backup ? 700 : 0;
    EXPECT_EQ(Prefs::GetInt("C_CASH"), expectedCash);
    EXPECT_FALSE(Prefs::Writable());
    EXPECT_EQ(LinesWith("could not be read"), 1) << ::testing::PrintToString(Debug::Captured());
    EXPECT_EQ(LinesWith("moved aside"), 0);
    EXPECT_EQ(Notice::Posted(),
              std::vector<std::string>{"Could not read preferences.json: progress is not saved this time"});

    // Play on: nothing reaches the disk, however often the game saves.
    Prefs::SetInt("C_CASH", 1);
    Prefs::Save();
    Prefs::SaveIfDirty();
    EXPECT_EQ(Entries(dir_.path()), before) << "nothing moved, nothing added";
    EXPECT_EQ(Raw(file_), fileText);
    EXPECT_EQ(Raw(backup_), backupText);

    Storage::SetReadFault(nullptr);
    Prefs::Open(file_, "FIRST_TIME");
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 700) << "the next healthy start is on the player's game";
    EXPECT_TRUE(Prefs::Writable());
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsReadFault,
                         ::testing::Values(ReadFaultCase{"FileEacces", EACCES, Where::File},
                                           ReadFaultCase{"BackupEacces", EACCES, Where::Backup},
                                           ReadFaultCase{"BothEacces", EACCES, Where::Both},
                                           ReadFaultCase{"FileEio", EIO, Where::File},
                                           ReadFaultCase{"BackupEio", EIO, Where::Backup},
                                           ReadFaultCase{"BothEio", EIO, Where::Both},
                                           ReadFaultCase{"FileShortRead", Storage::kShortRead, Where::File},
                                           ReadFaultCase{"BackupShortRead", Storage::kShortRead,
                                                         Where::Backup},
                                           ReadFaultCase{"BothShortRead", Storage::kShortRead, Where::Both}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only whitespace may follow the value. The parser takes a NUL for the end of the text, so without
// this rule a NUL and garbage after a valid value would pass.
TEST_F(SaveFaults, AnythingButWhitespaceAfterTheValueIsDamage) {
    struct Case {
        std::string tail;
        bool damaged;
    };
    for (const Case& c : {Case{"", false}, Case{" \n\t\r\n", false}, Case{std::string("\0garbage", 8), true},
                          Case{std::string("\0", 1), true}, Case{" x", true}, Case{"}", true}}) {
        SCOPED_TRACE(::testing::PrintToString(c.tail));
        Prefs::Reset();
        for (const fs::path& p : {file_, backup_, fs::path(file_.string() + ".corrupt")})
            fs::remove(p);
        WriteRaw(file_, "{\"C_CASH\":5,\"FIRST_TIME\":1}" + c.tail);
        Prefs::Open(file_, "FIRST_TIME");
        EXPECT_EQ(Prefs::GetInt("C_CASH"), c.damaged ? 0 : 5);
        EXPECT_EQ(fs::exists(file_.string() + ".corrupt"), c.damaged) << "a damaged file is moved aside";

        std::vector<ProductData> records;
        EXPECT_EQ(
            InventorySystem::Parse("[{\"productID\":1,\"productType\":0,\"amount\":2}]" + c.tail, records),
            !c.damaged);
        JsonFault fault;
        EXPECT_EQ(JsonText::Parse("{\"a\":1}" + c.tail, fault).has_value(), !c.damaged) << fault.reason;
    }
}

// Under `ulimit -f` a save fails with EFBIG (the signal that would end the game is ignored): the
// previous file stays, the failure is logged once per cause and said once on screen, however many
// saves follow, until a save succeeds.
TEST_F(SaveFaults, AFailingDiskIsReportedOnceUntilASaveSucceeds) {
    Prefs::Open(file_);
    Prefs::SetInt("C_CASH", 1);
    Prefs::Save();
    const std::string saved = Raw(file_);
    const auto failingSaves = [&] {
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        rlimit lowered = limit;
        lowered.rlim_cur = 8;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        for (int purchase = 2; purchase < 7; ++purchase) {
            Prefs::SetInt("C_CASH", purchase);
            Prefs::Save();
        }
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    };
    failingSaves();
    EXPECT_EQ(Raw(file_), saved) << "the previous file stays";
    EXPECT_EQ(LinesWith("could not save"), 1) << ::testing::PrintToString(Debug::Captured());
    EXPECT_EQ(Notice::Posted(), std::vector<std::string>{"Could not save: the file is too large"});
    EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"preferences.json"})) << "no temporary left";

    Prefs::Save();  // the disk has room again
    EXPECT_NE(Raw(file_), saved);
    failingSaves();
    EXPECT_EQ(LinesWith("could not save"), 2) << "after a success a new failure is told again";
    EXPECT_EQ(Notice::Posted().size(), 2u);
}

// A full disk: the first save that fails says "the disk is full" once; the game goes on.
TEST_F(SaveFaults, AFullDiskSaysSoOnce) {
    const fs::path disk = dir_.path() / "disk";
    fs::create_directory(disk);
    if (::mount("roadstop-test", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small disk needs root";
    struct Unmount {
        fs::path at;
        ~Unmount() {
            Prefs::Reset();
            ::umount(at.c_str());
        }
    } unmount{disk};
    const fs::path file = disk / "preferences.json";
    Prefs::Open(file);
    Prefs::SetInt("C_CASH", 1);
    Prefs::Save();
    const std::string saved = Raw(file);
    {
        std::ofstream fill(disk / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size()) && fs::space(disk).available > 0) {
        }
    }
    for (int purchase = 2; purchase < 7; ++purchase) {
        Prefs::SetInt("C_CASH", purchase);
        Prefs::Save();
    }
    EXPECT_EQ(Raw(file), saved);
    EXPECT_EQ(LinesWith("No space left on device"), 1) << ::testing::PrintToString(Debug::Captured());
    EXPECT_EQ(Notice::Posted(), std::vector<std::string>{"Could not save: the disk is full"});
}

// A store that could be read can be written: past the limit in its indented form it is saved without
// whitespace, with one log line, and reads back whole.
TEST_F(SaveFaults, AStoreReadNearTheLimitIsSavedCompactly) {
    const std::string pad(100, 'k');
    std::string text = "{";
    constexpr int kKeys = 141000;  // 117 bytes each: 15.7 MiB compact, 16.3 MiB indented
    for (int k = 0; k < kKeys; ++k)
        text += (k ? ",\"" : "\"") + pad + std::to_string(1000000 + k) + "\":" + std::to_string(100000 + k);
    text += "}";
    ASSERT_LT(text.size(), Storage::kMaxFileBytes);
    ASSERT_GT(text.size() + 4 * kKeys, Storage::kMaxFileBytes) << "the indented form must pass the limit";
    WriteRaw(file_, text);

    Prefs::Open(file_);
    ASSERT_EQ(Prefs::GetInt(pad + "1000001"), 100001);
    Prefs::SetInt("C_CASH", 5);
    Prefs::Save();
    Prefs::SetInt("C_CASH", 6);
    Prefs::Save();
    EXPECT_EQ(LinesWith("saved without indentation"), 1);
    EXPECT_EQ(LinesWith("could not save"), 0);

    Prefs::Open(file_);
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 6);
    EXPECT_EQ(Prefs::GetInt(pad + std::to_string(1000000 + kKeys - 1)), 100000 + kKeys - 1);
}

// A kill can leave the file and its backup as two names of one file; the next save must still leave
// no staged backup behind.
TEST_F(SaveFaults, ASaveOverAFileLinkedToItsBackupLeavesNoTemporary) {
    WriteRaw(file_, "old");
    fs::create_hard_link(file_, backup_);
    ASSERT_TRUE(Storage::WriteFileAtomic(file_, "new"));
    EXPECT_EQ(Raw(file_), "new");
    EXPECT_EQ(Raw(backup_), "old");
    EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"preferences.json", "preferences.json.bak"}));
}

}  // namespace
