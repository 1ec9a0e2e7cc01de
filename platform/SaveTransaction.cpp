#include "platform/SaveTransaction.h"

#include <cerrno>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Notice.h"
#include "platform/Storage.h"

namespace fs = std::filesystem;

namespace {

// Whole files inside JSON strings: every quote and line break doubles, at most, for the game's files.
constexpr std::size_t kMaxJournalBytes = 4 * Storage::kMaxFileBytes + 4096;

using Files = std::map<std::string, std::string>;  // file name in the folder -> its complete text

struct Entry {
    fs::path file;
    std::function<std::optional<std::string>()> contents;
    std::function<void(bool)> done;
};

struct State {
    int depth = 0;
    std::vector<Entry> entries;
    // The files of a journal still on disk because one of its files could not be written.
    Files pending;
    fs::path pendingFolder;
    SaveTransaction::CommitHook commitHook;
};

State& S() {
    static State state;
    return state;
}

fs::path FolderOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

std::string JournalText(const Files& files) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, text] : files)
        object[name] = text;
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<Files> ParseJournal(const std::string& text) {
    if (JsonText::HasNul(text)) return std::nullopt;
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || parsed.empty()) return std::nullopt;
    Files files;
    for (const auto& [name, value] : parsed.items()) {
        if (!PlainName(name) || !value.is_string()) return std::nullopt;
        files[name] = value.get<std::string>();
    }
    return files;
}

std::string Names(const Files& files) {
    std::string list;
    for (const auto& entry : files)
        list += (list.empty() ? "" : ", ") + entry.first;
    return list;
}

// Writes every file of `files`; true when all were written and are durable. The files are synced
// together at the end, while the journal still keeps them safe.
bool WriteAll(const fs::path& folder, const Files& files, std::map<std::string, bool>* results = nullptr) {
    bool all = true;
    std::vector<fs::path> written;
    for (const auto& [name, text] : files) {
        const bool ok = Storage::WriteFileAtomic(folder / name, text,
                                                 Storage::WriteOptions{true, Storage::kMaxFileBytes, false});
        if (results) (*results)[name] = ok;
        if (ok) written.push_back(folder / name);
        all = all && ok;
    }
    if (!Storage::SyncFiles(written)) {
        if (results)
            for (auto& entry : *results)
                entry.second = false;
        return false;
    }
    return all;
}

void Commit(std::vector<Entry> entries) {
    State& s = S();
    std::vector<std::pair<Entry, std::string>> ready;
    for (Entry& e : entries)
        if (std::optional<std::string> text = e.contents ? e.contents() : std::nullopt)
            ready.emplace_back(std::move(e), std::move(*text));
    if (ready.empty()) return;

    std::vector<SaveTransaction::File> told;
    if (s.commitHook) {
        for (const auto& [e, text] : ready)
            told.emplace_back(e.file, text);
        s.commitHook(false, told);
    }
    const fs::path folder = FolderOf(ready.front().first.file);
    bool oneFolder = s.pending.empty() || s.pendingFolder == folder;
    for (const auto& [e, text] : ready)
        oneFolder = oneFolder && FolderOf(e.file) == folder;
    if (!oneFolder || (ready.size() == 1 && s.pending.empty())) {
        // Nothing to keep together (or files that can't share a journal): each file on its own.
        bool all = true;
        for (auto& [e, text] : ready) {
            const bool ok = Storage::WriteFileAtomic(e.file, text);
            all = all && ok;
            if (e.done) e.done(ok);
        }
        if (all && s.commitHook) s.commitHook(true, told);
        return;
    }

    Files journal = s.pending;
    for (const auto& [e, text] : ready)
        journal[e.file.filename().string()] = text;
    const fs::path journalFile = folder / SaveTransaction::kJournalName;
    if (!Storage::WriteFileAtomic(journalFile, JournalText(journal),
                                  Storage::WriteOptions{false, kMaxJournalBytes})) {
        // Nothing changed on disk: the previous files stay as they were, and the callers try again.
        for (auto& [e, text] : ready)
            if (e.done) e.done(false);
        return;
    }
    // From here the commit is durable: a kill before the end is completed by the next start.
    s.pending = journal;
    s.pendingFolder = folder;
    std::map<std::string, bool> results;
    // The removal need not be synced: a journal that comes back after a power cut holds what the files
    // hold already, and the next commit's folder sync makes the removal durable anyway.
    if (WriteAll(folder, journal, &results) && Storage::RemoveFile(journalFile, false)) {
        s.pending.clear();
        if (s.commitHook) s.commitHook(true, told);
    }
    for (auto& [e, text] : ready)
        if (e.done) e.done(results[e.file.filename().string()]);
}

}  // namespace

SaveTransaction::SaveTransaction() {
    ++S().depth;
}

SaveTransaction::~SaveTransaction() {
    State& s = S();
    if (--s.depth > 0) return;
    std::vector<Entry> entries = std::move(s.entries);
    s.entries.clear();
    Commit(std::move(entries));
}

bool SaveTransaction::Open() {
    return S().depth > 0;
}

void SaveTransaction::Write(const fs::path& file, std::function<std::optional<std::string>()> contents,
                            std::function<void(bool)> done) {
    State& s = S();
    if (s.depth == 0) {
        std::vector<Entry> one;
        one.push_back(Entry{file, std::move(contents), std::move(done)});
        Commit(std::move(one));
        return;
    }
    for (Entry& e : s.entries) {
        if (e.file == file) {
            e.contents = std::move(contents);
            e.done = std::move(done);
            return;
        }
    }
    s.entries.push_back(Entry{file, std::move(contents), std::move(done)});
}

void SaveTransaction::Recover(const fs::path& folder) {
    const fs::path journalFile = folder / kJournalName;
    Storage::SweepStaleTemporaries(journalFile);
    int error = 0;
    std::string why;
    const std::optional<std::string> text = Storage::ReadFile(journalFile, &why, kMaxJournalBytes, &error);
    if (!text) {
        if (error == ENOENT) return;
        if (Storage::IsUnreadable(error)) {
            Debug::LogError(journalFile.string() + " could not be read (" + why +
                            "); the last save it holds is not completed");
            Notice::Post("Could not read the last save: it may be lost");
            return;
        }
    }
    const std::optional<Files> files = text ? ParseJournal(*text) : std::nullopt;
    if (!files) {
        // Written atomically, a journal is whole or absent: this one is not ours.
        std::string moveWhy;
        if (const auto aside = Storage::MoveAside(journalFile, moveWhy))
            Debug::LogWarning(journalFile.string() + " is damaged; moved aside to " + aside->string());
        else
            Debug::LogError(journalFile.string() + " is damaged and could not be moved aside: " + moveWhy);
        return;
    }
    Files changed;
    for (const auto& [name, contents] : *files) {
        std::string ignored;
        // A file the journal already reached is left alone, so its backup stays the copy before.
        if (Storage::ReadFile(folder / name, &ignored) != contents) changed[name] = contents;
    }
    State& s = S();
    if (!WriteAll(folder, changed) || !Storage::RemoveFile(journalFile)) {
        s.pending = *files;
        s.pendingFolder = folder;
        return;
    }
    Debug::LogWarning(journalFile.string() + ": completed the last save of a run that ended while saving (" +
                      Names(*files) + ")");
}

void SaveTransaction::SetCommitHook(CommitHook hook) {
    S().commitHook = std::move(hook);
}

void SaveTransaction::Reset() {
    State& s = S();
    s.pending.clear();
    s.pendingFolder.clear();
    s.entries.clear();
    s.depth = 0;
}
