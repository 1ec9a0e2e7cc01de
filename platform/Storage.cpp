#include "platform/Storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/Log.h"
#include "platform/Notice.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNotRegular = Storage::kNotRegular;
constexpr int kTooLarge = Storage::kTooLarge;
constexpr int kShortRead = Storage::kShortRead;

std::string ErrnoText(int error, std::size_t limit = Storage::kMaxFileBytes) {
    if (error == kNotRegular) return "not a regular file";
    if (error == kTooLarge) return "larger than " + std::to_string(limit / (1024 * 1024)) + " MiB";
    if (error == kShortRead) return "the file ended before its size (short read)";
    return std::generic_category().message(error);
}

struct Seams {
    Storage::ReadFault readFault;
    Storage::StepHook stepHook;
    // The cause last reported per file, so that a disk that stays full says so once.
    std::map<std::string, int> reported;
    // The line last shown: one per cause on screen, whichever file failed, until a save succeeds.
    std::string shown;
};
Seams& Hooks() {
    static Seams seams;
    return seams;
}

void Step(std::string_view step, const fs::path& path) {
    if (const auto& hook = Hooks().stepHook) hook(step, path);
}

// A write past the process's file-size limit (ulimit -f) would otherwise end the game with SIGXFSZ;
// ignored, it fails with EFBIG like any other failed write.
void IgnoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGXFSZ, SIG_IGN); });
}

// What the player is told when a save fails, in words a player knows.
std::string SaveFailureLine(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "Could not save: the disk is full";
        case EFBIG:
        case kTooLarge:
            return "Could not save: the file is too large";
        case EROFS:
            return "Could not save: the disk is read-only";
        case EACCES:
        case EPERM:
            return "Could not save: no permission to write";
        case EIO:
            return "Could not save: the disk failed";
        default:
            return "Could not save: " + ErrnoText(error);
    }
}

void ReportSaveFailure(const fs::path& file, int error, const std::string& message) {
    auto [slot, fresh] = Hooks().reported.try_emplace(file.string(), error);
    if (!fresh && slot->second == error) return;
    slot->second = error;
    Debug::LogError(message);
    std::string line = SaveFailureLine(error);
    if (line == Hooks().shown) return;
    Hooks().shown = line;
    Notice::Post(std::move(line));
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path path = file;
    path += std::string(suffix);
    return path;
}

fs::path Folder(const fs::path& file) {
    fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Names carry the writer's pid so two processes saving the same file never share a temporary, and so a
// temporary left by a killed process can be recognised and swept later.
std::string PidSuffix() {
    return std::to_string(static_cast<long>(::getpid()));
}

bool IsUnsupported(int error) {
#if EOPNOTSUPP != ENOTSUP
    if (error == EOPNOTSUPP) return true;
#endif
    return error == ENOTSUP || error == ENOSYS;
}

int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int CloseChecked(int fd) {
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    return ::close(fd) == 0 ? 0 : errno;
}

// Writes `contents` to a new file at `path` and makes it durable. Returns 0, or the errno with `step`
// naming what failed; a partial file is removed, but only one this call created.
int WriteDurable(const fs::path& path, std::string_view contents, std::string& step, bool sync = true) {
    step = "creating " + path.string();
    Step("create", path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return errno;

    Step("write", path);
    int error = WriteAll(fd, contents);
    if (error != 0) {
        step = "writing " + path.string();
    } else if (sync && (Step("sync", path), ::fsync(fd) != 0)) {
        error = errno;
        step = "syncing " + path.string();
    }
    const int closeError = CloseChecked(fd);
    if (error == 0 && closeError != 0) {
        // NFS and some FUSE filesystems report a failed write-back only here.
        error = closeError;
        step = "closing " + path.string();
    }
    if (error != 0) ::unlink(path.c_str());
    return error;
}

int ReadAll(const fs::path& file, std::string& out, std::size_t limit = Storage::kMaxFileBytes) {
    out.clear();
    const int fault = Hooks().readFault ? Hooks().readFault(file) : 0;
    if (fault != 0 && fault != kShortRead) {
        struct stat there {};
        // A fault only hits a file that is there: a missing one still reads as missing.
        if (::stat(file.c_str(), &there) == 0) return fault;
    }
    // Without O_NONBLOCK, opening a FIFO nobody writes to would wait for ever.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = kNotRegular;
    } else if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > limit) {
        error = kTooLarge;
    }
    if (error != 0) {
        CloseChecked(fd);
        return error;
    }
    out.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (got == 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
        // A file still growing while it is read is held to the same limit.
        if (out.size() > limit) {
            error = kTooLarge;
            break;
        }
    }
    if (error == 0 && fault == kShortRead && !out.empty()) out.resize(out.size() / 2);
    // Fewer bytes than the size the file system gave: a failing device or a file cut while being read.
    // What was read may be a whole-looking prefix, so it is not used.
    if (error == 0 && out.size() < static_cast<std::size_t>(info.st_size)) error = kShortRead;
    // Every byte is already in hand; a close error on a read-only descriptor can't undo that.
    CloseChecked(fd);
    if (error != 0) out.clear();
    return error;
}

// Makes "<name>.bak" a copy of the current "<name>" without "<name>" ever disappearing: a hard link is
// made under a temporary name and renamed over the old backup in one atomic step.
int KeepBackup(const fs::path& file, std::string& step) {
    const fs::path backup = WithSuffix(file, ".bak");
    const fs::path staged = WithSuffix(file, ".bak.tmp." + PidSuffix());
    step = "keeping the backup " + backup.string();

    Step("unlink", staged);
    if (::unlink(staged.c_str()) != 0 && errno != ENOENT) return errno;
    Step("link", staged);
    if (::link(file.c_str(), staged.c_str()) != 0) {
        const int error = errno;
        if (error == ENOENT) return 0;  // nothing saved yet, so nothing to keep
        // Some storage (FAT-formatted cards, sandboxed app folders on Android) refuses hard links;
        // a durable copy protects the player just as well, only slower.
        const bool linksRefused =
            error == EPERM || error == EACCES || error == EXDEV || error == EMLINK || IsUnsupported(error);
        if (!linksRefused) return error;
        std::string current;
        const int readError = ReadAll(file, current);
        if (readError == ENOENT) return 0;
        if (readError != 0) return readError;
        std::string copyStep;
        if (const int copyError = WriteDurable(staged, current, copyStep); copyError != 0) return copyError;
    }
    Step("rename", backup);
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        ::unlink(staged.c_str());
        return error;
    }
    // When the backup already was the file (hard links a kill can leave), rename succeeds and does
    // nothing, leaving the staged name behind: it goes now.
    if (::unlink(staged.c_str()) != 0 && errno != ENOENT) return errno;
    return 0;
}

int SyncFolder(const fs::path& folder, std::string& step) {
    step = "syncing the folder " + folder.string();
    Step("sync folder", folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    // Some filesystems can't sync a folder at all; the renames are then as durable as they get.
    if (error == EINVAL || IsUnsupported(error)) error = 0;
    const int closeError = CloseChecked(fd);
    return error != 0 ? error : closeError;
}

}  // namespace

// A process killed mid-save leaves its temporary behind; without a sweep every crash would leave one
// more file in the player's data folder. Only names whose writer is gone are removed.
void Storage::SweepStaleTemporaries(const fs::path& file) {
    const std::string name = file.filename().string();
    std::error_code ec;
    fs::directory_iterator it(Folder(file), ec);
    if (ec) return;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return;
        const std::string entry = it->path().filename().string();
        std::string_view pid;
        for (const std::string_view prefix : {".tmp.", ".bak.tmp."}) {
            const std::string full = name + std::string(prefix);
            if (entry.size() > full.size() && entry.compare(0, full.size(), full) == 0) {
                pid = std::string_view(entry).substr(full.size());
            }
        }
        if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        const auto owner = static_cast<pid_t>(std::stol(std::string(pid)));
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

bool Storage::WriteFileAtomic(const fs::path& file, std::string_view contents, const WriteOptions& options) {
    IgnoreFileSizeSignal();
    if (contents.size() > options.maxBytes) {
        ReportSaveFailure(file, kTooLarge,
                          "Storage: could not save " + file.string() + ": " +
                              ErrnoText(kTooLarge, options.maxBytes) + " would not be read back");
        return false;
    }
    const fs::path temp = WithSuffix(file, ".tmp." + PidSuffix());
    std::string step;
    int error = WriteDurable(temp, contents, step, options.sync);
    bool tempExists = error == 0;
    if (error == 0 && options.keepBackup) error = KeepBackup(file, step);
    if (error == 0) {
        step = "replacing " + file.string();
        Step("rename", file);
        if (::rename(temp.c_str(), file.c_str()) == 0) {
            tempExists = false;
            // The new contents are in place but not known to survive a power cut yet; reported as a
            // failure so the caller saves again later.
            if (options.sync) error = SyncFolder(Folder(file), step);
        } else {
            error = errno;
        }
    }
    if (error == 0) {
        Hooks().reported.erase(file.string());
        Hooks().shown.clear();
        return true;
    }
    if (tempExists) ::unlink(temp.c_str());
    ReportSaveFailure(
        file, error,
        "Storage: could not save " + file.string() + ": " + ErrnoText(error) + " (" + step + ")");
    return false;
}

bool Storage::SyncFiles(const std::vector<fs::path>& files) {
    std::string step;
    int error = 0;
    fs::path failed;
    for (const fs::path& file : files) {
        step = "syncing " + file.string();
        Step("sync", file);
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        error = fd < 0 ? errno : ::fsync(fd) == 0 ? 0 : errno;
        if (fd >= 0) CloseChecked(fd);
        if (error != 0) {
            failed = file;
            break;
        }
    }
    if (error == 0 && !files.empty()) {
        failed = files.front();
        error = SyncFolder(Folder(files.front()), step);
    }
    if (error == 0) return true;
    ReportSaveFailure(
        failed, error,
        "Storage: could not save " + failed.string() + ": " + ErrnoText(error) + " (" + step + ")");
    return false;
}

bool Storage::RemoveFile(const fs::path& file, bool syncFolder) {
    Step("unlink", file);
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        Debug::LogError("Storage: could not remove " + file.string() + ": " + ErrnoText(errno));
        return false;
    }
    if (!syncFolder) return true;
    std::string step;
    if (const int error = SyncFolder(Folder(file), step); error != 0) {
        Debug::LogError("Storage: could not remove " + file.string() + ": " + ErrnoText(error) + " (" + step +
                        ")");
        return false;
    }
    return true;
}

bool Storage::IsUnreadable(int error) {
    return error != 0 && error != ENOENT && error != kNotRegular && error != kTooLarge && error != ELOOP &&
           error != ENOTDIR && error != EISDIR;
}

std::string Storage::ReasonText(int error) {
    return ErrnoText(error);
}

void Storage::SetReadFault(ReadFault fault) {
    Hooks().readFault = std::move(fault);
}

void Storage::SetStepHook(StepHook hook) {
    Hooks().stepHook = std::move(hook);
}

void Storage::ForgetReportedFailures() {
    Hooks().reported.clear();
    Hooks().shown.clear();
}

std::optional<std::string> Storage::ReadFile(const fs::path& file, std::string* why, std::size_t maxBytes,
                                             int* errorOut) {
    std::string text;
    const int error = ReadAll(file, text, maxBytes);
    if (errorOut) *errorOut = error;
    if (error == 0) return text;
    if (why) {
        *why = ErrnoText(error, maxBytes);
    } else if (error != ENOENT) {
        Debug::LogError("Storage: could not read " + file.string() + ": " + ErrnoText(error, maxBytes));
    }
    return std::nullopt;
}

std::optional<fs::path> Storage::MoveAside(const fs::path& file, std::string& why) {
    // Enough numbered copies for any real history of damage; past them the last one is replaced
    // rather than letting a file that keeps breaking fill the folder.
    constexpr int kMostCopies = 100;
    for (int n = 0; n < kMostCopies; ++n) {
        const fs::path aside = WithSuffix(file, n == 0 ? ".corrupt" : ".corrupt." + std::to_string(n));
        if (n + 1 < kMostCopies) {
            if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
                return aside;
            const int error = errno;
            if (error == EEXIST) continue;
            if (error != EINVAL && error != ENOSYS && !IsUnsupported(error)) {
                why = ErrnoText(error);
                return std::nullopt;
            }
            // This filesystem can't refuse to replace a name: look before renaming.
            struct stat existing {};
            if (::lstat(aside.c_str(), &existing) == 0) continue;
        }
        if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
        why = ErrnoText(errno);
        return std::nullopt;
    }
    why = "no name left";
    return std::nullopt;
}

bool Storage::Exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec);
}

Storage::LoadResult Storage::LoadWithFallback(const fs::path& file,
                                              const std::function<bool(const std::string&)>& accept) {
    SweepStaleTemporaries(file);
    LoadResult result;
    bool anyDamaged = false;

    // Unreadable is not damaged: the copy stays where it is, and the caller saves nothing over it.
    const auto unreadable = [&](const fs::path& path, int error) {
        if (!result.unreadable.empty()) return;
        result.unreadable = path.string() + ": " + ErrnoText(error);
        Debug::LogError(path.string() + " could not be read (" + ErrnoText(error) +
                        "); it is left as it is and not saved over in this run");
        Notice::Post("Could not read " + file.filename().string() + ": progress is not saved this time");
    };
    // True when `path` held usable text. A damaged copy is moved out of the way so the next save can't
    // turn it into the backup, and so it is still there for a bug report.
    const auto tryCopy = [&](const fs::path& path) {
        std::string text;
        const int error = ReadAll(path, text);
        if (error == ENOENT) return false;
        if (IsUnreadable(error)) {
            unreadable(path, error);
            return false;
        }
        if (error == 0 && accept(text)) return true;
        anyDamaged = true;
        const std::string what = error == 0 ? path.string() + " is damaged"
                                            : path.string() + " could not be read (" + ErrnoText(error) + ")";
        std::string why;
        if (const auto aside = MoveAside(path, why)) {
            Debug::LogWarning(what + "; moved aside to " + aside->string());
        } else {
            Debug::LogError(what + " and could not be moved aside: " + why);
        }
        return false;
    };

    const fs::path backup = WithSuffix(file, ".bak");
    if (tryCopy(file)) {
        // The next save replaces the backup: it must be known to be readable (or absent) first.
        std::string ignored;
        if (const int error = ReadAll(backup, ignored); IsUnreadable(error)) unreadable(backup, error);
        result.source = LoadSource::Primary;
        return result;
    }
    if (tryCopy(backup)) {
        Debug::LogWarning(file.string() + ": restored from backup " + backup.string());
        result.source = LoadSource::Backup;
        return result;
    }
    if (anyDamaged) Debug::LogError(file.string() + ": no usable copy, starting from defaults");
    return result;
}
