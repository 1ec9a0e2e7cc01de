// Saving and loading the inventory file. The shop holds tens of records; 1,000 shows the headroom.
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only=true for the median.
// "Text" is the JSON alone; "File" is the whole save (atomic write with fsync and backup) and the
// whole load (read, fallback checks, parse) into a real stock object.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "stock/InventorySystem.h"

namespace {

std::vector<ProductData> Records(int n) {
    std::vector<ProductData> out;
    for (int k = 0; k < n; ++k)
        out.push_back({k % 50 + 1, k / 50, 1 + k * 7 % 90});
    return out;
}

void BM_InventoryTextSaveLoad(benchmark::State& state) {
    const auto records = Records(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text = InventorySystem::Serialize(records);
        std::vector<ProductData> read;
        benchmark::DoNotOptimize(InventorySystem::Parse(text, read));
        benchmark::DoNotOptimize(read.data());
    }
}
BENCHMARK(BM_InventoryTextSaveLoad)->Arg(30)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_InventoryFileSaveLoad(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "roadstop-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Application::SetPersistentDataPath(pattern);
    {
        Runtime rt;
        InventorySystem& stock = rt.activeScene().CreateObject("Stock").AddComponent<InventorySystem>();
        stock.Initialize();
        const auto records = Records(static_cast<int>(state.range(0)));
        for (auto _ : state) {
            stock.inventory = records;
            stock.Save();
            stock.Load();
            benchmark::DoNotOptimize(stock.inventory.data());
        }
        if (stock.inventory.size() != records.size()) state.SkipWithError("the file did not load back");
    }
    Application::SetPersistentDataPath({});
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_InventoryFileSaveLoad)->Arg(30)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
