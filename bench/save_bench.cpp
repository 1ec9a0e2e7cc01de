// A market purchase and an accepted trade with their saves, on the real gameplay scene in a data
// folder on disk: mode 1 saves as one commit across both files (what the game does), mode 0 makes the
// saves one after the other as it did before (the payment's, then the experience's, then the
// stock's), mode 2 saves nothing (the action alone, so the saves' cost is the difference). Interleave
// them, and take the median:
//   build/default/bench/save_bench --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=9 --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "scenes/Scenes.h"
#include "shop/Customer.h"
#include "stock/InventorySystem.h"
#include "stock/MarketPlace.h"

namespace {

// The gameplay scene of a returning player with cash to spare, in a fresh folder.
class Game {
public:
    Game() {
        Debug::SetConsoleEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "roadstop-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
        Application::SetPersistentDataPath(folder_);
        Prefs::Open(folder_ / "preferences.json");
        for (auto [key, value] : {std::pair{"FIRST_TIME", 1},
                                  {"TutorialFinish", 1},
                                  {"C_LEVEL", 5},
                                  {"C_CASH", 1'000'000'000},
                                  {"C_GOLD", 10}})
            Prefs::SetInt(key, value);
        Prefs::Save();
        rt = std::make_unique<Runtime>();
        RegisterGameScenes(*rt);
        rt->LoadSceneNow("Gameplay");
        rt->Step(0.02f);
        hub = GameManager::instance.get();
        product = hub->inventorySystem->products.front().get();
    }
    ~Game() {
        rt->Shutdown();
        rt.reset();
        Prefs::Reset();
        Application::SetPersistentDataPath({});
        std::filesystem::remove_all(folder_);
    }
    bool ok() const { return hub && product; }

    std::unique_ptr<Runtime> rt;
    GameManager* hub = nullptr;
    Product* product = nullptr;

private:
    std::filesystem::path folder_;
};

void BM_MarketPurchase(benchmark::State& state) {
    const bool journal = state.range(0) != 0;
    Game game;
    if (!game.ok()) return state.SkipWithError("no gameplay scene");
    if (state.range(0) == 2) Prefs::StopSaving();  // and so the stock too
    MarketPlace& market = *game.hub->market;
    InventorySystem& stock = *game.hub->inventorySystem;
    for (auto _ : state) {
        market.Clear();
        market.AddItem(*game.product);
        market.Calculate();
        if (journal) {
            market.Transact();
        } else {
            game.hub->saveManager->AddCash(-market.grossTotal);
            stock.Add(*game.product, 1);
            stock.SavePaidChange();
        }
    }
}
BENCHMARK(BM_MarketPurchase)->ArgName("mode")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_AcceptedTrade(benchmark::State& state) {
    const bool journal = state.range(0) != 0;
    Game game;
    if (!game.ok()) return state.SkipWithError("no gameplay scene");
    if (state.range(0) == 2) Prefs::StopSaving();
    SaveManager& wallet = *game.hub->saveManager;
    InventorySystem& stock = *game.hub->inventorySystem;
    stock.Add(*game.product, 10);
    int n = 0;
    for (auto _ : state) {
        // Selling and buying in turn keeps the stock as it is.
        const int type = n++ % 2;
        if (journal) {
            state.PauseTiming();
            GameObject& o = game.rt->activeScene().CreateObject("Customer");
            Customer& c = o.AddComponent<Customer>();
            c.headUp = game.rt->activeScene().CreateObject("HeadUp", &o.transform());
            c.productToTrade = game.product;
            c.customerType = type;
            c.offer = 7.0f;
            state.ResumeTiming();
            c.Accept();
            state.PauseTiming();
            Destroy(o);
            game.rt->Step(0.02f);
            state.ResumeTiming();
        } else if (type == 0) {
            wallet.AddCash(7);
            game.hub->AddXp(50);
            stock.Remove(*game.product);
            stock.SavePaidChange();
        } else {
            wallet.AddCash(-7);
            stock.Add(*game.product, 1);
            stock.SavePaidChange();
        }
    }
}
BENCHMARK(BM_AcceptedTrade)->ArgName("mode")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
