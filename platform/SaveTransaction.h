#pragma once
// Saves that belong together: one player action that changes both the preferences and the inventory
// file (a market payment and its goods, a trade's cash, stock and experience) reaches the disk as one
// commit, so that a kill or a power cut keeps either all of it or none of it.
//
// While a SaveTransaction is alive (they nest; the outermost one counts), Write only notes which file
// is to be written; when the outermost one ends, every noted file is written. Two or more files are
// first put, whole, into a journal ("journal.json" beside them, written atomically); then each file is
// replaced (atomically, with its backup, see Storage.h) and the journal is removed. A journal found at
// the next start is replayed (Recover) before the files are read: each file it names gets the
// contents it holds. One file alone needs no journal: its own replacement is atomic.
//
// The journal is one JSON object whose members are file names (in the journal's folder) and whose
// values are the files' complete texts: {"preferences.json":"{\n  \"C_CASH\": 5\n}\n","save2.JSON":"[]"}.
// If a commit's journal could be written but a file could not, the journal stays, and every later
// commit carries that file's latest text in its journal too until all of them are written. Main thread
// only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SaveTransaction {
public:
    SaveTransaction();
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    static constexpr const char* kJournalName = "journal.json";

    // True while a transaction is open.
    static bool Open();
    // Writes `file` with what `contents` returns (nothing: skip it): at once outside a transaction,
    // else when the outermost one ends (a later Write of the same file replaces the earlier one).
    // `done` then learns whether the file was saved.
    static void Write(const std::filesystem::path& file, std::function<std::optional<std::string>()> contents,
                      std::function<void(bool saved)> done);
    // Replays a journal left in `folder` by a run that ended while committing. Quiet when there is
    // none; a damaged one is moved aside. Called by every reader of the files before it reads them.
    static void Recover(const std::filesystem::path& folder);

    // Test and tool seam: told of every commit before its first step on the disk (`finished` false,
    // with each file and the text it gets) and once all its files are written (`finished` true).
    using File = std::pair<std::filesystem::path, std::string>;
    using CommitHook = std::function<void(bool finished, const std::vector<File>& files)>;
    static void SetCommitHook(CommitHook hook);
    // Forgets a journal still pending from a failed commit (a test's new data folder).
    static void Reset();
};
