#pragma once
// Files on the device. Every file the game writes is replaced atomically and the previous good copy is
// kept as "<name>.bak", so a crash or power loss mid-write never loses the player's progress:
//   write "<name>.tmp.<pid>" in the same folder, fsync, close (checked), keep the current file as
//   "<name>.bak" (itself replaced atomically), rename the temporary over "<name>", fsync the folder.
// A failed write leaves the previous file intact and returns false. It is logged once per file and
// cause (a full disk says so once, not at every save) until a save of that file succeeds, and the
// screen gets one short line through Notice ("Could not save: the disk is full").
//
// Reading trusts nothing about what sits under a name: the file is opened without blocking (a FIFO or a
// device must not hang the start), must be a regular file, and may hold at most kMaxFileBytes (a link
// to /dev/zero must not eat the memory); such a thing is not the game's file and counts as damaged.
// A file that is there but cannot be read (no permission, a failing disk, fewer bytes than its size)
// is unreadable, which is not damage: it is left where it is, because the next start may read it.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Storage {
public:
    // The largest file the game reads or writes. Its own files are a few kilobytes to a megabyte.
    static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
    // Reasons of our own beside the errno values.
    static constexpr int kNotRegular = -1;
    static constexpr int kTooLarge = -2;
    static constexpr int kShortRead = -3;

    struct WriteOptions {
        bool keepBackup = true;                // keep the current file as "<name>.bak" first
        std::size_t maxBytes = kMaxFileBytes;  // the most the reader of this file accepts
        // false: the contents and the rename are not synced; the caller makes them durable later
        // (SyncFiles) because something else (a journal) keeps them safe until then.
        bool sync = true;
    };
    // Refuses (logged, false) contents above the limit: they could not be read back.
    static bool WriteFileAtomic(const std::filesystem::path& file, std::string_view contents,
                                const WriteOptions& options);
    static bool WriteFileAtomic(const std::filesystem::path& file, std::string_view contents) {
        return WriteFileAtomic(file, contents, WriteOptions{});
    }
    // Syncs the contents of `files` and then their folder (the first file's); false (reported as a
    // failed save) when that fails.
    static bool SyncFiles(const std::vector<std::filesystem::path>& files);
    // Removes a file (a missing one is fine) and, with `syncFolder`, makes that durable. Logged on
    // failure.
    static bool RemoveFile(const std::filesystem::path& file, bool syncFolder = true);
    // The whole file, or nothing. A missing file is quiet; any other failure is logged, unless `why`
    // is given, which then receives the reason in words ("not a regular file", "No such file or
    // directory") for the caller's own message. `error`, when given, receives the errno or one of the
    // reasons above (0 on success).
    static std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* why = nullptr,
                                               std::size_t maxBytes = kMaxFileBytes, int* error = nullptr);
    static bool Exists(const std::filesystem::path& file);
    // True for a read failure that says nothing about the file's contents (not damage).
    static bool IsUnreadable(int error);
    static std::string ReasonText(int error);
    // Renames a damaged `file` out of the way, to "<name>.corrupt", or "<name>.corrupt.1", ".2" ... when
    // earlier copies are there, so that each damaged copy stays for a bug report. Returns the new name,
    // or nothing (with `why` set) when the rename failed.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                          std::string& why);
    // Removes "<name>.tmp.<pid>" and "<name>.bak.tmp.<pid>" left by writers that are gone.
    static void SweepStaleTemporaries(const std::filesystem::path& file);

    enum class LoadSource { Primary, Backup, None };
    struct LoadResult {
        LoadSource source = LoadSource::None;
        // Set when the file or its backup is there but could not be read ("<path>: <reason>"). Nothing
        // was moved, and the caller must not save this file in this run: a save would replace the
        // unread copy, which may hold the player's progress.
        std::string unreadable;
    };
    // Reads `file` and hands its text to `accept`, which parses it and returns false when the text is
    // unusable. A damaged file is moved aside (MoveAside) and "<name>.bak" is tried next; each step is
    // logged naming the file. The backup is also read (not parsed) when the file was usable, so that a
    // backup that cannot be read is known before a save replaces it. `source` None means neither file
    // existed or was usable, and the caller uses its defaults. A missing file (first run) is not an
    // error and logs nothing.
    static LoadResult LoadWithFallback(const std::filesystem::path& file,
                                       const std::function<bool(const std::string&)>& accept);

    // Test seams. A read fault is asked before every read of a file: 0 reads it, an errno value makes
    // the read fail with it, kShortRead makes the file end early. The step hook is told of every step
    // that changes the disk ("create", "write", "sync", "link", "rename", "unlink", "sync folder"),
    // before it is taken, so a test can stop the process at any of them. Empty functions remove them.
    using ReadFault = std::function<int(const std::filesystem::path&)>;
    static void SetReadFault(ReadFault fault);
    using StepHook = std::function<void(std::string_view step, const std::filesystem::path&)>;
    static void SetStepHook(StepHook hook);
    // Forgets which save failures were already reported (a new run, or a test).
    static void ForgetReportedFailures();
};
