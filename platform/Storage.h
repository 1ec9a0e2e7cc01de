#pragma once
// Files on the device. Every file the game writes is replaced atomically and the previous good copy is
// kept as "<name>.bak", so a crash or power loss mid-write never loses the player's progress:
//   write "<name>.tmp.<pid>" in the same folder, fsync, close (checked), keep the current file as
//   "<name>.bak" (itself replaced atomically), rename the temporary over "<name>", fsync the folder.
// A failed write is logged, leaves the previous file intact and returns false.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Storage {
public:
    static bool WriteFileAtomic(const std::filesystem::path& file, std::string_view contents);
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
    static bool Exists(const std::filesystem::path& file);

    enum class LoadSource { Primary, Backup, None };
    // Reads `file` and hands its text to `accept`, which parses it and returns false when the text is
    // unusable. An unusable file is moved aside to "<name>.corrupt" and "<name>.bak" is tried next;
    // each step is logged naming the file. Returns where the accepted text came from; None means
    // neither file existed or was usable, and the caller uses its defaults. A missing file (first run)
    // is not an error and logs nothing.
    static LoadSource LoadWithFallback(const std::filesystem::path& file,
                                       const std::function<bool(const std::string&)>& accept);
};
