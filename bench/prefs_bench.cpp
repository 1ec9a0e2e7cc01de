// Opening and flushing the preferences store as its file grows. The game writes about twenty keys; the
// larger sizes show that both directions stay linear (40,000 keys are a 0.8 MB file, 150,000 about
// 3 MB). "Open" reads, checks and parses the file; "Save" is the whole flush (text, atomic write with
// fsync, backup). Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "roadstop-bench-XXXXXX").string();
        ok_ = ::mkdtemp(pattern.data()) != nullptr;
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    bool ok() const { return ok_; }
    std::filesystem::path file() const { return path_ / "preferences.json"; }

private:
    std::filesystem::path path_;
    bool ok_ = false;
};

// A store of `keys` keys flushed to a fresh folder, the way the game would have written it.
void Fill(const std::filesystem::path& file, int keys) {
    Prefs::Open(file);
    for (int i = 0; i < keys; ++i)
        Prefs::SetInt("upgrade_slot_" + std::to_string(i), i * 37);
    Prefs::Save();
}

void BM_PrefsOpen(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    BenchFolder folder;
    if (!folder.ok()) return state.SkipWithError("no temporary folder");
    const int keys = static_cast<int>(state.range(0));
    Fill(folder.file(), keys);
    for (auto _ : state) {
        Prefs::Open(folder.file());
        benchmark::DoNotOptimize(Prefs::GetInt("upgrade_slot_0"));
    }
    if (Prefs::GetInt("upgrade_slot_" + std::to_string(keys - 1), -1) != (keys - 1) * 37)
        state.SkipWithError("the store did not load back");
    state.SetItemsProcessed(state.iterations() * keys);
    Prefs::Reset();
}
BENCHMARK(BM_PrefsOpen)->Arg(20)->Arg(1000)->Arg(40000)->Arg(150000)->Unit(benchmark::kMillisecond);

void BM_PrefsSave(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    BenchFolder folder;
    if (!folder.ok()) return state.SkipWithError("no temporary folder");
    const int keys = static_cast<int>(state.range(0));
    Fill(folder.file(), keys);
    int round = 0;
    for (auto _ : state) {
        Prefs::SetInt("C_CASH", ++round);
        Prefs::Save();
    }
    state.SetItemsProcessed(state.iterations() * keys);
    Prefs::Reset();
}
BENCHMARK(BM_PrefsSave)->Arg(20)->Arg(1000)->Arg(40000)->Arg(150000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
