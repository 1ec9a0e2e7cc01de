// The preferences file (preferences.json in the data folder), opened as the game opens it at start-up:
// from a file, with a good backup beside it. The input is the file. Either the store takes the file as
// it is, or the file is moved aside and the backup's values are used; and what the store holds saves to
// a text that reads back to the same store.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/PrefKeys.h"
#include "fuzz/Finding.h"
#include "platform/Prefs.h"
#include "platform/Storage.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBackup = "{\n  \"FIRST_TIME\": 1,\n  \"fuzz.backup\": 7\n}\n";

// A folder of this process's own, on a memory file system where there is one: every input is written,
// read and saved there. Removed when the run ends.
fs::path& FolderPath() {
    static fs::path folder;
    return folder;
}

fs::path Folder() {
    static const fs::path folder = [] {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path f = base / ("roadstop-fuzz-prefs-" + std::to_string(getpid()));
        fs::create_directories(f);
        FolderPath() = f;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(FolderPath(), ignored);
        });
        return f;
    }();
    return folder;
}

void Clear(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        fs::remove_all(entry.path(), ec);
}

std::string Read(const fs::path& file) {
    return Storage::ReadFile(file).value_or(std::string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Iteration iteration;
    const fs::path folder = Folder();
    Clear(folder);
    const fs::path file = folder / "preferences.json";
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!Storage::WriteFileAtomic(file, input, Storage::WriteOptions{false, Storage::kMaxFileBytes, false}) ||
        !Storage::WriteFileAtomic(folder / "preferences.json.bak", kBackup,
                                  Storage::WriteOptions{false, Storage::kMaxFileBytes, false}))
        Finding("cannot write the input to the fuzzing folder");

    Prefs::Open(file, PrefKey::kFirstTime);
    const bool movedAside = Storage::Exists(folder / "preferences.json.corrupt");
    if (movedAside) {
        if (Prefs::GetInt("fuzz.backup") != 7 || Prefs::GetInt(PrefKey::kFirstTime) != 1)
            Finding("the file was moved aside but the backup's values are not the store's");
    } else {
        if (Read(file) != input) Finding("the file was changed without being moved aside");
        if (!Prefs::Writable()) Finding("a readable file left the store unwritable");
    }

    // What is read is saved as the game saves it, and must read back to the same text.
    Prefs::Save();
    const std::string saved = Read(file);
    Prefs::Open(file, PrefKey::kFirstTime);
    if (Storage::Exists(folder / "preferences.json.corrupt.1") ||
        (!movedAside && Storage::Exists(folder / "preferences.json.corrupt")))
        Finding("the saved preferences file was moved aside as damaged");
    Prefs::Save();
    if (Read(file) != saved) Finding("the saved preferences file reads back to a different store");
    Prefs::Reset();
    return 0;
}
