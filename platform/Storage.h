#pragma once
// Files on the device. Every file the game writes is replaced atomically and the previous good copy is
// kept as "<name>.bak", so a crash or power loss mid-write never loses the player's progress:
//   write "<name>.tmp.<pid>" in the same folder, fsync, close (checked), keep the current file as
//   "<name>.bak" (itself replaced atomically), rename the temporary over "<name>", fsync the folder.
// A failed write is logged, leaves the previous file intact and returns false.
//
// Reading trusts nothing about what sits under a name: the file is opened without blocking (a FIFO or a
// device must not hang the start), must be a regular file, and may hold at most kMaxFileBytes (a link
// to /dev/zero must not eat the memory). Anything else counts as unreadable.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Storage {
public:
    // The largest file the game reads or writes. Its own files are a few kilobytes to a megabyte.
    static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

    // Refuses (logged, false) contents above kMaxFileBytes: they could not be read back.
    static bool WriteFileAtomic(const std::filesystem::path& file, std::string_view contents);
    // The whole file, or nothing. A missing file is quiet; any other failure is logged, unless `why`
    // is given, which then receives the reason in words ("not a regular file", "No such file or
    // directory") for the caller's own message.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* why = nullptr);
    static bool Exists(const std::filesystem::path& file);
    // Renames a damaged `file` out of the way, to "<name>.corrupt", or "<name>.corrupt.1", ".2" ... when
    // earlier copies are there, so that each damaged copy stays for a bug report. Returns the new name,
    // or nothing (with `why` set) when the rename failed.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                          std::string& why);

    enum class LoadSource { Primary, Backup, None };
    // Reads `file` and hands its text to `accept`, which parses it and returns false when the text is
    // unusable. An unusable or unreadable file is moved aside (MoveAside) and "<name>.bak" is tried next;
    // each step is logged naming the file. Returns where the accepted text came from; None means
    // neither file existed or was usable, and the caller uses its defaults. A missing file (first run)
    // is not an error and logs nothing.
    static LoadSource LoadWithFallback(const std::filesystem::path& file,
                                       const std::function<bool(const std::string&)>& accept);
};
