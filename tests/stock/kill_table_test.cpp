// A kill at every step a save takes, for each player action that pays or earns: after the restart the
// game is exactly where it was before the action or exactly where the action left it, never between
// (no payment without its goods, no goods without their payment, no experience without its fuel).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "core/PrefKeys.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/CarSpawningSystem.h"
#include "forecourt/FuelTypes.h"
#include "forecourt/OpenTank.h"
#include "forecourt/ParkSPace.h"
#include "forecourt/PickObjects.h"
#include "forecourt/Tank.h"
#include "platform/SaveTransaction.h"
#include "platform/physics/BoxCollider.h"
#include "shop/Customer.h"
#include "stock/StockFixture.h"

namespace fs = std::filesystem;

namespace {

enum class Action { MarketPurchase, SellingTrade, BuyingTrade, ServedCar, LevelUp };

struct KillCase {
    const char* name;
    Action action;
};

// What a restart finds: every persistent value an action can change, and the stock.
struct Saved {
    std::map<std::string, int> values;
    std::vector<ProductData> stock;
    bool operator==(const Saved&) const = default;
};

std::string Describe(const Saved& s) {
    std::string out;
    for (const auto& [k, v] : s.values)
        out += k + "=" + std::to_string(v) + " ";
    for (const ProductData& r : s.stock)
        out += "[" + std::to_string(r.productType) + ":" + std::to_string(r.productID) + " x" +
               std::to_string(r.amount) + "]";
    return out;
}

class KillTable : public StockFixture, public ::testing::WithParamInterface<KillCase> {
protected:
    void Launch() {
        Prefs::Open(folder.path() / "preferences.json", PrefKey::kFirstTime);
        Start();
    }
    void SavedGame() {
        Prefs::Open(folder.path() / "preferences.json", PrefKey::kFirstTime);
        Returning(
            GetParam().action == Action::BuyingTrade || GetParam().action == Action::SellingTrade ? 5 : 1,
            1000);
        for (auto [key, value] : std::initializer_list<std::pair<std::string_view, int>>{
                 {PrefKey::kTutorialFinish, 1},
                 {PrefKey::kDieselFuel, 100},
                 {PrefKey::kNormalFuel, 100},
                 {PrefKey::kCurrentXp, GetParam().action == Action::LevelUp ? 480 : 100},
                 {PrefKey::kLevelXp, 3}})
            Prefs::SetInt(key, value);
        Prefs::Save();
        Start();
        Stop();
    }
    Saved Read() const {
        Saved s;
        for (const char* key : {"C_CASH", "C_GOLD", "C_LEVEL", "C_TARGET", "currentxp", "reservedxp",
                                "levelxp", "normal", "highoctane", "diesel"})
            s.values[key] = Prefs::GetInt(key);
        s.stock = stock->inventory;
        return s;
    }

    // Everything up to the moment the action saves: screens opened, a car at the pump, ...
    bool Prepare() {
        switch (GetParam().action) {
            case Action::MarketPurchase:
                return Click("OpenMarketButton") && Click("MarketItem0_4") && Click("MarketItem0_2") &&
                       Click("CheckOutButton");
            case Action::SellingTrade:
            case Action::BuyingTrade: {
                GameObject& o = CreateGameObject("Customer");
                customer_ = &o.AddComponent<Customer>();
                customer_->headUp = CreateGameObject("HeadUp", &o.transform());
                customer_->productToTrade = &CatalogueProduct(0, 2);
                customer_->customerType = GetParam().action == Action::SellingTrade ? 0 : 1;
                customer_->offer = 7.0f;
                return true;
            }
            case Action::ServedCar: {
                rt->RunGameSeconds(2.5, kStep);  // the nozzle's first flight home
                CarSpawningSystem& spawner = *hub->carSpawningSystem;
                GameObject& car = Instantiate(spawner.spawnees[0], nullptr);
                car.transform().SetPosition({-60, 0, -14});
                rt->Step(kStep);
                Random::Script({25.0, 2.0});  // 25 L of diesel
                car.GetComponent<CarCustomer>()->OnTriggerEnter(*hub->parkSPace->GetComponent<BoxCollider>());
                hub->parkSPace->OnTriggerEnter(*car.GetComponent<BoxCollider>());
                hub->pickObjects->Interact();
                car.GetComponentInChildren<OpenTank>()->Interact();
                car.GetComponentInChildren<Tank>()->Interact();
                hub->fuelTypes->Diesel();
                hub->fuelTypes->SetLitres(25.0f);
                return true;
            }
            case Action::LevelUp:
                hub->AddXp(50);
                return true;
        }
        return false;
    }
    void Act() {
        switch (GetParam().action) {
            case Action::MarketPurchase:
                Click("PayButton");
                break;
            case Action::SellingTrade:
            case Action::BuyingTrade:
                customer_->Accept();
                break;
            case Action::ServedCar:
                hub->fuelTypes->DoneFueling();
                break;
            case Action::LevelUp:
                for (int frame = 0; frame < 5000 && hub->levelNum == 3; ++frame)
                    rt->Step(0.02f);
                break;
        }
    }

    // Plays the action in a child process that is killed just before its `killAt`-th step on the disk
    // (0: never). True when the kill came; false when the action ended first.
    bool PlayKilledAt(int killAt) {
        const pid_t child = ::fork();
        if (child == 0) {
            Debug::SetConsoleEcho(false);
            Launch();
            if (!hub || !Prepare()) ::_exit(2);
            int steps = 0;
            Storage::SetStepHook([&](std::string_view, const fs::path&) {
                if (++steps == killAt) ::raise(SIGKILL);
            });
            Act();
            ::_exit(0);  // no quit, no scene exit, no flush: only what the action itself saved
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return false;
    }
    // The game as the next start finds it, and that start leaves nothing temporary behind.
    Saved Restart() {
        Prefs::Reset();
        Launch();
        const Saved s = Read();
        Stop();
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
            EXPECT_NE(name, SaveTransaction::kJournalName);
        }
        return s;
    }
    void Keep(const fs::path& to) {
        fs::create_directory(to);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            fs::copy(entry.path(), to / entry.path().filename());
    }
    void Bring(const fs::path& from) {
        for (const auto& entry : fs::directory_iterator(folder.path()))
            fs::remove_all(entry.path());
        for (const auto& entry : fs::directory_iterator(from))
            fs::copy(entry.path(), folder.path() / entry.path().filename());
    }

    static constexpr float kStep = 1.0f / 60.0f;
    Customer* customer_ = nullptr;
    TestFolder start_;
};

TEST_P(KillTable, EveryKillRestartsBeforeOrAfterTheWholeAction) {
    Debug::SetConsoleEcho(false);
    SavedGame();
    const fs::path saved = start_.path() / "game";
    Keep(saved);

    // Where the action starts from (its preparation may save too) and where it ends.
    Bring(saved);
    ASSERT_FALSE(PlayKilledAt(1 << 30));
    const Saved after = Restart();
    Bring(saved);
    ASSERT_TRUE(PlayKilledAt(1)) << "the action saves nothing";
    const Saved before = Restart();
    ASSERT_NE(before, after) << "the action changed nothing";

    int kills = 0;
    for (int killAt = 1; killAt < 200; ++killAt) {
        Bring(saved);
        const bool killed = PlayKilledAt(killAt);
        const Saved found = Restart();
        EXPECT_TRUE(found == before || found == after)
            << "killed at step " << killAt << ":\n  found  " << Describe(found) << "\n  before "
            << Describe(before) << "\n  after  " << Describe(after);
        if (!killed) break;
        ++kills;
    }
    EXPECT_GT(kills, 3) << "every step of the save was tried";
}

INSTANTIATE_TEST_SUITE_P(Actions, KillTable,
                         ::testing::Values(KillCase{"MarketPurchase", Action::MarketPurchase},
                                           KillCase{"SellingTrade", Action::SellingTrade},
                                           KillCase{"BuyingTrade", Action::BuyingTrade},
                                           KillCase{"ServedCar", Action::ServedCar},
                                           KillCase{"LevelUp", Action::LevelUp}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
