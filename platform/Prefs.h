#pragma once
// The preferences store: 32-bit integers by string key, kept in "preferences.json" in the data folder.
// Reading and writing take time linear in the number of keys (give or take a logarithm).
// Values set and not yet flushed are returned by later reads in the same run; Save() flushes
// (atomically, with a backup, see Storage.h; inside a SaveTransaction, when it ends). The application
// flushes again when it quits. The file is two-space indented JSON, sorted by key; a store too big for
// the read limit that way is written without whitespace.
#include <filesystem>
#include <string>
#include <string_view>

class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void Save();

    // Opens the store kept in `file` (a damaged file falls back to its backup, then to an empty store,
    // and the log says so). Unsaved values of a previously opened store are dropped, not written.
    // `progressKey` names the key every started game holds: a file that reads 0 there while the backup
    // does not is damaged too (moved aside, the backup used, one log line); without such a backup the
    // file is a genuine first run.
    static void Open(const std::filesystem::path& file, std::string_view progressKey = {});
    // An empty store that is never written (until Open is called): the state tests start from.
    static void Reset();
    static std::filesystem::path File();
    // False when the file or its backup was there but could not be read at Open (no permission, a
    // failing disk): the store then holds what could be read, and nothing is saved in this run, so
    // the unread copy is never replaced. The log and the screen said so once.
    static bool Writable();
    // Saves nothing more in this run (another save file of the game could not be read: saving this one
    // alone would split a change between them).
    static void StopSaving();
    // Flushes only if something changed since the last flush.
    static void SaveIfDirty();

private:
    static void RecoverLostProgress(const std::filesystem::path& file, std::string_view progressKey);
};
