/*
 * Checks how a save file is written and read back when things go wrong: oversized contents, names
 * blocked by folders, damaged copies, writers killed part-way. The base fixture gives each test a
 * folder, a save file's path in it and the path of the backup beside it. Raw writes set the scene
 * without the storage code, then a storage call runs, and the test compares the files, the
 * folder's listing and the captured log. Two fixtures built on the base one run tables of write
 * faults and of primary and backup states. Where log lines are counted, the log has to be cleared
 * after the setup.
 */
#include "platform/Storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "platform/Log.h"
#include "tests/KillWhileWriting.h"
#include "tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// Goes round the storage code, so no backup or log line arises. The stream is a temporary, closed
// at the end of the statement, so the bytes are in the file when this returns.
void WriteRaw(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A missing file and an unreadable one give the same text, but reading the unreadable one also
// logs a line, which matters to a test that compares the log afterwards.
std::string ReadOrMissing(const fs::path& file) {
    return Storage::ReadFile(file).value_or("<missing>");
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting lets the tests compare with literal lists.
    std::sort(names.begin(), names.end());
    return names;
}

bool LoggedLineWith(const std::string& a, const std::string& b) {
    const std::vector<std::string> lines = Debug::Captured();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    });
}

// Adds to the whole name and keeps the extension: save.json becomes save.json.bak, where replacing
// the extension would give save.bak.
fs::path Suffixed(const fs::path& file, const std::string& suffix) {
    return fs::path(file.string() + suffix);
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {}
    void TearDown() override { Debug::SetConsoleEcho(true); }

    // Must stay above the two paths, since members are initialised in the order they are declared
    // and both paths are built from it.
    TestFolder dir_;
    const fs::path file_ = dir_.path() / "save.json";
    const fs::path backup_ = Suffixed(file_, ".bak");
};

TEST_F(StorageTest, EachWriteKeepsThePreviousContentsAsBackup) {
    ASSERT_TRUE(Storage::WriteFileAtomic(file_, "one"));
    EXPECT_EQ(ReadOrMissing(file_), "one");
    EXPECT_FALSE(Storage::Exists(backup_));

    ASSERT_TRUE(Storage::WriteFileAtomic(file_, "two"));
    EXPECT_EQ(ReadOrMissing(file_), "two");
    EXPECT_EQ(ReadOrMissing(backup_), "one");

    // The explicit length of 8 keeps the bytes after the zero; a plain literal would end at
    // "three".
    const std::string binary("three\0\xff\n", 8);
    ASSERT_TRUE(Storage::WriteFileAtomic(file_, binary));
    EXPECT_EQ(ReadOrMissing(file_), binary);
    EXPECT_EQ(ReadOrMissing(backup_), "two");

    // Empty contents are a write like any other: the file is there with no bytes, and the previous
    // ones become the backup.
    ASSERT_TRUE(Storage::WriteFileAtomic(file_, ""));
    EXPECT_EQ(ReadOrMissing(file_), "");
    EXPECT_EQ(ReadOrMissing(backup_), binary);

    EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"save.json", "save.json.bak"}))
        << "no temporaries left";
    EXPECT_TRUE(Debug::Captured().empty());
}

TEST_F(StorageTest, MissingFileIsQuietUnreadableOneIsLogged) {
    EXPECT_EQ(Storage::ReadFile(file_), std::nullopt);
    EXPECT_FALSE(Storage::Exists(file_));
    EXPECT_TRUE(Debug::Captured().empty());

    fs::create_directory(file_);
    EXPECT_EQ(Storage::ReadFile(file_), std::nullopt);
    EXPECT_TRUE(LoggedLineWith(file_.string(), "not a regular file"));

    // A caller that words its own error gets the reason instead of a log line.
    Debug::ClearCaptured();
    std::string why;
    EXPECT_EQ(Storage::ReadFile(dir_.path() / "missing", &why), std::nullopt);
    EXPECT_EQ(why, std::strerror(ENOENT));
    EXPECT_EQ(Storage::ReadFile(file_, &why), std::nullopt);
    EXPECT_EQ(why, "not a regular file");
    EXPECT_TRUE(Debug::Captured().empty());
}

TEST_F(StorageTest, ContentsTooLargeToReadBackAreNotWritten) {
    ASSERT_TRUE(Storage::WriteFileAtomic(file_, "kept"));
    EXPECT_FALSE(Storage::WriteFileAtomic(file_, std::string(Storage::kMaxFileBytes + 1, 'x')));
    EXPECT_TRUE(LoggedLineWith(file_.string(), "larger than 16 MiB"));
    EXPECT_EQ(ReadOrMissing(file_), "kept");
    // A write that had got as far as the backup step would have left a second entry here.
    EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"save.json"});
}

TEST_F(StorageTest, EveryDamagedCopyIsKeptUnderItsOwnNumber) {
    for (const std::string bad : {"first bad", "second bad", "third bad"}) {
        WriteRaw(file_, bad);
        // Refusing every text makes the file count as damaged, and the load moves it aside, so the
        // name is free for the next round.
        Storage::LoadWithFallback(file_, [](const std::string&) { return false; });
    }
    EXPECT_EQ(ReadOrMissing(Suffixed(file_, ".corrupt")), "first bad");
    EXPECT_EQ(ReadOrMissing(Suffixed(file_, ".corrupt.1")), "second bad");
    EXPECT_EQ(ReadOrMissing(Suffixed(file_, ".corrupt.2")), "third bad");
    EXPECT_TRUE(Debug::CapturedContains(file_.string() + " is damaged; moved aside to " + file_.string() +
                                        ".corrupt.2"));
    EXPECT_FALSE(Storage::Exists(file_));
}

// Ways a save can fail after an earlier one succeeded. Each must return false, log the file and the
// reason, keep the earlier contents, and leave none of its own temporaries behind.
enum class Fault { ReadOnlyFolder, TemporaryNameTaken, BackupNameIsAFolder, FileSizeLimit };

struct FaultCase {
    const char* name;
    Fault fault;
    int expectedErrno;
};

class StorageWriteFault : public StorageTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void TearDown() override {
        // Without this condition the other faults would set a limit that was never read and is
        // still zero.
        if (limitLowered_) {
            ::setrlimit(RLIMIT_FSIZE, &savedLimit_);
            ::signal(SIGXFSZ, savedHandler_);
        }
        // Files can't be deleted from a folder without write permission, so it has to be given
        // back before the test's folder can be cleared.
        fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add);
        StorageTest::TearDown();
    }

    // Meant to run after a first good write: earlier there would be no contents to lose, and a
    // read-only folder would refuse that write too.
    void Inject(Fault fault) {
        switch (fault) {
            case Fault::ReadOnlyFolder:
                fs::permissions(dir_.path(),
                                fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                fs::perm_options::remove);
                break;
            case Fault::TemporaryNameTaken:
                // A writer in this process names its temporary after the file, ".tmp." and its own
                // pid. With a folder under that name, opening it for writing fails.
                fs::create_directory(Suffixed(file_, ".tmp." + std::to_string(::getpid())));
                // A folder with something in it can't be removed by a plain remove, and the file
                // lets the test see that the folder was left as it was.
                WriteRaw(Suffixed(file_, ".tmp." + std::to_string(::getpid())) / "keep", "not ours");
                break;
            case Fault::BackupNameIsAFolder:
                fs::create_directory(backup_);
                WriteRaw(backup_ / "keep", "not ours");
                break;
            case Fault::FileSizeLimit: {
                ::getrlimit(RLIMIT_FSIZE, &savedLimit_);
                rlimit lowered = savedLimit_;
                // Only the soft limit is lowered, so an unprivileged process may raise it again.
                // 4096 bytes are well under the 65536 the test writes, so the write breaks off
                // part-way.
                lowered.rlim_cur = 4096;
                // The default action of SIGXFSZ ends the process; with the signal ignored, the
                // write returns EFBIG instead.
                savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
                limitLowered_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
                ASSERT_TRUE(limitLowered_);
                break;
            }
        }
    }

    rlimit savedLimit_{};
    void (*savedHandler_)(int) = SIG_DFL;
    bool limitLowered_ = false;
};

TEST_P(StorageWriteFault, FailedWriteLogsAndKeepsThePreviousFile) {
    const FaultCase& c = GetParam();
    if (c.fault == Fault::ReadOnlyFolder && ::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";

    ASSERT_TRUE(Storage::WriteFileAtomic(file_, "previous"));
    const std::vector<std::string> before = Entries(dir_.path());
    Inject(c.fault);
    Debug::ClearCaptured();

    EXPECT_FALSE(Storage::WriteFileAtomic(file_, std::string(64 * 1024, 'n')));

    EXPECT_EQ(ReadOrMissing(file_), "previous");
    EXPECT_TRUE(LoggedLineWith(file_.string(), std::strerror(c.expectedErrno)))
        << ::testing::PrintToString(Debug::Captured());
    EXPECT_EQ(Debug::Captured().size(), 1u) << "one line per failure";
    fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add);
    std::vector<std::string> after = Entries(dir_.path());
    if (c.fault == Fault::TemporaryNameTaken || c.fault == Fault::BackupNameIsAFolder) {
        // The blocking folder isn't the writer's to remove.
        EXPECT_EQ(after.size(), before.size() + 1);
        // The blocking folder sorts last, because "save.json" is the start of its name. That it
        // still holds its file shows nobody emptied it.
        EXPECT_FALSE(fs::is_empty(dir_.path() / after.back()));
    } else {
        EXPECT_EQ(after, before);
    }
    for (const std::string& name : after)
        EXPECT_EQ(name.find(".bak.tmp."), std::string::npos) << name;
}

// Each errno is the one the blocked step gives: no right to create a file, a folder in the way of
// opening or renaming, and a file grown past the limit.
INSTANTIATE_TEST_SUITE_P(Faults, StorageWriteFault,
                         ::testing::Values(FaultCase{"ReadOnlyFolder", Fault::ReadOnlyFolder, EACCES},
                                           FaultCase{"TemporaryNameTaken", Fault::TemporaryNameTaken, EISDIR},
                                           FaultCase{"BackupNameIsAFolder", Fault::BackupNameIsAFolder,
                                                     EISDIR},
                                           FaultCase{"FileSizeLimit", Fault::FileSizeLimit, EFBIG}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StorageTest, WriteBelowARegularFileFailsAndLogs) {
    WriteRaw(dir_.path() / "plain", "a file, not a folder");
    const fs::path inside = dir_.path() / "plain" / "save.json";

    EXPECT_FALSE(Storage::WriteFileAtomic(inside, "x"));
    EXPECT_TRUE(LoggedLineWith(inside.string(), std::strerror(ENOTDIR)));
    EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"plain"});
}

// What may sit under a save file's name: the player's data, damage, or things that are no file at all
// (a folder, a FIFO that would block a plain open for ever, a link to an endless device, a file too
// big to hold).
enum class Copy { Missing, Good, Bad, Folder, Fifo, EndlessDevice, Huge };

struct LoadCase {
    const char* name;
    Copy primary;
    Copy backup;
    Storage::LoadSource source;
    std::vector<std::string> log;  // "{f}" stands for the file's full path
};

class StorageLoad : public StorageTest, public ::testing::WithParamInterface<LoadCase> {
protected:
    void Place(const fs::path& path, Copy copy, const std::string& good, const std::string& bad) {
        if (copy == Copy::Good) WriteRaw(path, good);
        if (copy == Copy::Bad) WriteRaw(path, bad);
        if (copy == Copy::Folder) fs::create_directory(path);
        if (copy == Copy::Fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        if (copy == Copy::EndlessDevice) fs::create_symlink("/dev/zero", path);
        if (copy == Copy::Huge) {
            // The text begins with "good", so the test's check would accept it if it were ever
            // read: only the size can get it refused.
            WriteRaw(path, "good but huge");
            fs::resize_file(path, Storage::kMaxFileBytes + 1);  // sparse: costs no disk
        }
    }
    std::string Expand(std::string line) const {
        // Each pass replaces the first mark left, three characters long, until there is none; the
        // line about restoring takes two passes.
        for (std::size_t at; (at = line.find("{f}")) != std::string::npos;)
            line.replace(at, 3, file_.string());
        return line;
    }
};

TEST_P(StorageLoad, FallsBackStepByStepAndSaysSo) {
    const LoadCase& c = GetParam();
    Place(file_, c.primary, "good primary", "bad primary");
    Place(backup_, c.backup, "good backup", "bad backup");

    std::string accepted;
    // rfind at position 0 looks only at the start, so this accepts texts that begin with "good".
    // The text is noted only when accepted, so it stays empty if no copy is usable.
    const auto source = Storage::LoadWithFallback(file_, [&](const std::string& text) {
                            if (text.rfind("good", 0) != 0) return false;
                            accepted = text;
                            return true;
                        }).source;

    EXPECT_EQ(source, c.source);
    const char* expectedText = c.source == Storage::LoadSource::Primary  ? "good primary"
                               : c.source == Storage::LoadSource::Backup ? "good backup"
                                                                         : "";
    EXPECT_EQ(accepted, expectedText);
    std::vector<std::string> expectedLog;
    for (const std::string& line : c.log)
        expectedLog.push_back(Expand(line));
    EXPECT_EQ(Debug::Captured(), expectedLog);

    // A damaged copy is kept for bug reports under ".corrupt"; a usable or untried one stays put.
    if (c.primary == Copy::Bad) {
        EXPECT_EQ(ReadOrMissing(Suffixed(file_, ".corrupt")), "bad primary");
        EXPECT_FALSE(Storage::Exists(file_));
    }
    if (c.primary == Copy::Good) {
        EXPECT_EQ(ReadOrMissing(file_), "good primary");
    }
    if (c.backup == Copy::Bad && c.source != Storage::LoadSource::Primary) {
        EXPECT_EQ(ReadOrMissing(Suffixed(backup_, ".corrupt")), "bad backup");
        EXPECT_FALSE(Storage::Exists(backup_));
    }
    // Restoring hands over the text and leaves the backup in its place; after a bad primary the
    // main name stays empty until the next save.
    if (c.backup == Copy::Good) {
        EXPECT_EQ(ReadOrMissing(backup_), "good backup");
    }
    if (c.primary != Copy::Good && c.primary != Copy::Missing) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(file_))) << "the main name is free for the next save";
    }
    if (c.backup == Copy::Bad && c.source == Storage::LoadSource::Primary) {
        EXPECT_EQ(ReadOrMissing(backup_), "bad backup") << "an untried backup is left alone";
    }
}

// The lines come in the order of the steps: the primary moved aside, the backup moved aside, then
// the outcome.
const std::string kDamaged = "{f} is damaged; moved aside to {f}.corrupt";
const std::string kBackupDamaged = "{f}.bak is damaged; moved aside to {f}.bak.corrupt";
const std::string kRestored = "{f}: restored from backup {f}.bak";
// Logged only when something was there and none of it was usable; a first run with neither copy
// logs nothing.
const std::string kNoCopy = "{f}: no usable copy, starting from defaults";
const std::string kNotAFile = "{f} could not be read (not a regular file); moved aside to {f}.corrupt";
using Source = Storage::LoadSource;

INSTANTIATE_TEST_SUITE_P(
    Copies, StorageLoad,
    ::testing::Values(
        LoadCase{"FirstRun", Copy::Missing, Copy::Missing, Source::None, {}},
        LoadCase{"PrimaryGood", Copy::Good, Copy::Good, Source::Primary, {}},
        LoadCase{"PrimaryGoodBackupBad", Copy::Good, Copy::Bad, Source::Primary, {}},
        LoadCase{"PrimaryBad", Copy::Bad, Copy::Good, Source::Backup, {kDamaged, kRestored}},
        LoadCase{"PrimaryMissing", Copy::Missing, Copy::Good, Source::Backup, {kRestored}},
        LoadCase{"PrimaryBadNoBackup", Copy::Bad, Copy::Missing, Source::None, {kDamaged, kNoCopy}},
        LoadCase{"BothBad", Copy::Bad, Copy::Bad, Source::None, {kDamaged, kBackupDamaged, kNoCopy}},
        LoadCase{"BackupBadOnly", Copy::Missing, Copy::Bad, Source::None, {kBackupDamaged, kNoCopy}},
        LoadCase{"PrimaryIsAFolder", Copy::Folder, Copy::Good, Source::Backup, {kNotAFile, kRestored}},
        LoadCase{"PrimaryIsAFifo", Copy::Fifo, Copy::Good, Source::Backup, {kNotAFile, kRestored}},
        LoadCase{"PrimaryIsEndless", Copy::EndlessDevice, Copy::Good, Source::Backup, {kNotAFile, kRestored}},
        LoadCase{"PrimaryIsHuge",
                 Copy::Huge,
                 Copy::Good,
                 Source::Backup,
                 {"{f} could not be read (larger than 16 MiB); moved aside to {f}.corrupt", kRestored}},
        LoadCase{
            "BackupIsAFifo",
            Copy::Missing,
            Copy::Fifo,
            Source::None,
            {"{f}.bak could not be read (not a regular file); moved aside to {f}.bak.corrupt", kNoCopy}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StorageTest, LoadSweepsTemporariesOfDeadWritersOnly) {
    // No process can have this id: Linux caps pids at 2^22.
    const std::string dead = "99999999";
    const std::string alive = std::to_string(::getpid());
    // The first two go, one a temporary of the file and one of its backup. The other three stay:
    // the writer of one is alive, one ends in no pid, and one belongs to another file.
    for (const std::string& name :
         {"save.json.tmp." + dead, "save.json.bak.tmp." + dead, "save.json.tmp." + alive,
          std::string("save.json.tmp.draft"), "other.json.tmp." + dead}) {
        WriteRaw(dir_.path() / name, "partial");
    }

    Storage::LoadWithFallback(file_, [](const std::string&) { return true; });

    EXPECT_EQ(Entries(dir_.path()),
              (std::vector<std::string>{"other.json.tmp." + dead, "save.json.tmp." + alive,
                                        "save.json.tmp.draft"}));
}

// Self-checking contents: a counter, a payload whose length varies from write to write (so a torn
// write can't pass as a shorter one), and a checksum over both.
std::uint64_t Checksum(const std::string& payload, std::int64_t counter) {
    // The counter goes into the start value, so a right payload under a wrong counter is caught as
    // well. Unsigned arithmetic wraps, so the overflowing products are well defined.
    std::uint64_t hash = 1469598103934665603ULL ^ static_cast<std::uint64_t>(counter);
    for (const unsigned char byte : payload)
        hash = (hash ^ byte) * 1099511628211ULL;
    return hash;
}

std::string Contents(std::int64_t counter) {
    // Lengths lie between 200 and 12199 and jump about: counter 0 gives 200, counter 1 gives 8119,
    // and counter 2 gives 200 + 15838 % 12000 = 4038.
    std::string payload(200 + static_cast<std::size_t>(counter * 7919 % 12000), ' ');
    // The first letter moves on with the counter, so two neighbouring writes differ at every place
    // they share.
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>('a' + (counter + i) % 26);
    return nlohmann::json{
        {"counter", counter}, {"payload", payload}, {"checksum", Checksum(payload, counter)}}
        .dump();
}

// The counter of an intact file, or nullopt for a torn or foreign one.
std::optional<std::int64_t> CheckedCounter(const std::string& text) {
    // With exceptions switched off, broken text gives a discarded value, which is not an object,
    // so it ends in nullopt and not in a throw.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("counter") || !json.contains("payload") ||
        !json.contains("checksum")) {
        return std::nullopt;
    }
    const auto counter = json["counter"].get<std::int64_t>();
    if (json["checksum"].get<std::uint64_t>() != Checksum(json["payload"].get<std::string>(), counter)) {
        return std::nullopt;
    }
    return counter;
}

TEST_F(StorageTest, KilledMidWriteLeavesACompleteFile) {
    constexpr int kRounds = 150;
    // A new seed for each run tries new moments to kill; the trace prints it, so a failing run's
    // delays can be drawn again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "delay seed " << seed);
    std::mt19937 rng(seed);
    std::int64_t last = 0;
    ASSERT_TRUE(Storage::WriteFileAtomic(file_, Contents(last)));
    for (int round = 0; round < kRounds; ++round) {
        const KillResult killed = KillWhileWriting(
            last + 1,
            [this](std::int64_t counter) { return Storage::WriteFileAtomic(file_, Contents(counter)); }, rng);
        ASSERT_TRUE(killed.killed) << killed.what << " in round " << round;

        // The file itself must always exist: the backup is linked, never moved, out of the way.
        const std::optional<std::int64_t> current = CheckedCounter(ReadOrMissing(file_));
        // "<missing>" is not JSON, so a file that is gone and one that is torn both end up here.
        ASSERT_TRUE(current.has_value()) << "torn or missing file after round " << round;
        // The file must move on in each round, so at least one write has to finish before the
        // kill. That also means a backup exists from the first round on, as the very first write
        // leaves none.
        ASSERT_GT(*current, last) << "round " << round;
        // The backup is the previous write, or the current one if the kill came between the two renames.
        const std::optional<std::int64_t> backup = CheckedCounter(ReadOrMissing(backup_));
        ASSERT_TRUE(backup.has_value()) << "torn or missing backup after round " << round;
        ASSERT_TRUE(*backup == *current || *backup == *current - 1) << *backup << " vs " << *current;
        // Counting goes on from what the file holds, so a write cut off before it took effect is
        // simply made again with the same number.
        last = *current;
    }
}

}  // namespace
