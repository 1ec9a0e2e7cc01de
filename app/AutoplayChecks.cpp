/*
 * Audits a running game against a ledger of its own changes and throws at the first mismatch. The
 * constructor installs the change record, Started fixes the starting values once the game is under
 * way, and from then on a total must equal its starting value plus what the record holds.
 * AfterFrame drives the checks: totals and the UI lock after each frame, the cars and customers
 * and the saved files at longer intervals. Stock lists are first reduced to units per product, so
 * the order of the records and the way a product is split among them do not matter.
 */
#include "app/AutoplayChecks.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/Scenario.h"
#include "app/ScenarioScript.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "core/UIBinding.h"
#include "forecourt/CarCustomer.h"
#include "platform/Application.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/camera/CameraBrain.h"
#include "shop/Customer.h"
#include "shop/CustomerAgent.h"
#include "shop/TradeManager.h"
#include "stock/InventorySystem.h"

namespace {

// CheckStockFile passes when no such file exists, so a name other than the one the stock saves
// under would silently turn that comparison off.
constexpr const char* kStockFile = "save2.JSON";

// Adds up records of the same product: two records of 3/7 with 4 and 5 units become a single entry
// of 9.
std::map<std::pair<int, int>, long long> StockOf(const std::vector<ProductData>& records) {
    std::map<std::pair<int, int>, long long> units;
    for (const ProductData& r : records)
        units[{r.productType, r.productID}] += r.amount;
    return units;
}

// The first product whose units differ, as "product T/ID: A units in X, B by the record".
std::string Difference(const std::map<std::pair<int, int>, long long>& seen,
                       const std::map<std::pair<int, int>, long long>& want, const char* where) {
    // A product missing from a map counts as 0 units, so a missing entry equals a zero one.
    auto units = [](const auto& m, const std::pair<int, int>& k) {
        auto it = m.find(k);
        return it == m.end() ? 0LL : it->second;
    };
    // The union of both key sets, so a product found on one side only is compared too. The map is
    // ordered, which makes the reported product the one with the lowest type, then the lowest ID.
    std::map<std::pair<int, int>, bool> keys;
    for (const auto& [k, v] : seen)
        keys[k] = true;
    for (const auto& [k, v] : want)
        keys[k] = true;
    for (const auto& [k, unused] : keys)
        if (units(seen, k) != units(want, k))
            return fmt::format("product {}/{}: {} units in {}, {} by the changes the stock made", k.first,
                               k.second, units(seen, k), where, units(want, k));
    return {};
}

// Takes the first match in the order of the loaded scenes; the reference is empty when no scene
// has the name.
Ref<GameObject> Named(Runtime& runtime, const char* name) {
    for (Scene* scene : runtime.loadedScenes())
        if (GameObject* o = scene->FindAny(name)) return Ref<GameObject>(*o);
    return {};
}

// An empty reference counts as not shown, so a panel the scene lacks is never taken for open.
bool Shown(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

}  // namespace

// Installs the address of a member, so the object has to stay where it is for as long as the
// record is installed.
PlayChecks::PlayChecks(std::string reproduce) : reproduce_(std::move(reproduce)) {
    ChangeRecord::Install(&record_);
}

// Clears the installed record only if it is still this one; a record installed later by another
// object stays in place.
PlayChecks::~PlayChecks() {
    if (ChangeRecord::installed() == &record_) ChangeRecord::Install(nullptr);
}

// Leaves by throwing. Callers rely on that: CheckFiles, for one, dereferences the text right after
// the test that fails on a missing one.
void PlayChecks::Fail(const Runtime& runtime, const std::string& what) const {
    throw ScenarioError(
        fmt::format("autoplay check failed at {:.2f} s: {}; {}", runtime.time, what, reproduce_));
}

// Once the starting values are set this stays true even while no hub or stock exists, so the
// checks that follow must cope with null.
bool PlayChecks::Started(Runtime& runtime) {
    const GameManager* hub = GameManager::instance.get();
    const InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr;
    if (!stock || Prefs::GetInt(PrefKey::kFirstTime, 0) == 0) return based_;
    if (!based_) {
        // The first frame of play: the wallet's first-run values and the loaded stock are the start.
        based_ = true;
        // The record has been filling since the constructor, so its sum so far is taken out again.
        // With 500 cash in the wallet and +120 recorded, the base is 380, and 380 + 120 gives the
        // 500 that CheckTotals expects.
        cashBase_ = Prefs::GetInt(PrefKey::kCash, 0) - record_.cash;
        goldBase_ = Prefs::GetInt(PrefKey::kGold, 0) - record_.gold;
        stockBase_ = StockOf(stock->inventory);
        // Works for products no longer held as well: one sold out with -4 recorded gets a base of
        // 4, and 4 - 4 is 0.
        for (const auto& [k, v] : record_.stock)
            stockBase_[k] -= v;
        nextFiles_ = runtime.time + kFilePeriod;
    }
    return true;
}

void PlayChecks::AfterFrame(Runtime& runtime) {
    if (!Started(runtime)) return;
    CheckTotals(runtime);
    if (runtime.time >= nextTimers_) {
        // Counted from now and not from the missed due time, so a long frame leads to one look and
        // no burst of late ones.
        nextTimers_ = runtime.time + kTimerPeriod;
        CheckTimers(runtime);
    }
    CheckLock(runtime);
    if (runtime.time >= nextFiles_) {
        nextFiles_ = runtime.time + kFilePeriod;
        CheckFiles(runtime);
    }
}

void PlayChecks::CheckTotals(Runtime& runtime) {
    const long long cash = Prefs::GetInt(PrefKey::kCash, 0), gold = Prefs::GetInt(PrefKey::kGold, 0);
    if (cash != cashBase_ + record_.cash)
        Fail(runtime, fmt::format("the wallet holds {} cash, the changes the wallet made add up to {}", cash,
                                  cashBase_ + record_.cash));
    if (gold != goldBase_ + record_.gold)
        Fail(runtime, fmt::format("the wallet holds {} gold, the changes the wallet made add up to {}", gold,
                                  goldBase_ + record_.gold));
    for (const std::string_view key : {PrefKey::kNormalFuel, PrefKey::kHighOctaneFuel, PrefKey::kDieselFuel})
        if (const int litres = Prefs::GetInt(key, 0); litres < 0)
            Fail(runtime, fmt::format("{} litres of {} in stock", litres, key));
    const GameManager* hub = GameManager::instance.get();
    const InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr;
    // Money and fuel come from the preferences and have been checked by now even if there is no
    // stock to look at.
    if (!stock) return;
    for (const ProductData& r : stock->inventory)
        if (r.amount < 0)
            Fail(runtime,
                 fmt::format("product {}/{}: {} units in stock", r.productType, r.productID, r.amount));
}

void PlayChecks::CheckTimers(Runtime& runtime) {
    // Both maps are built anew on each look. A car that left the bay or a customer that arrived is
    // not carried over, so its time starts from zero if it is seen again. The pointers serve only
    // as keys and are not dereferenced.
    std::map<const void*, double> parked, walking;
    for (const auto& object : runtime.activeScene().objects()) {
        if (object->destroyRequested() || !object->activeInHierarchy()) continue;
        if (const CarCustomer* car = object->GetComponent<CarCustomer>(); car && car->parked()) {
            auto it = parkedSince_.find(car);
            // A car seen for the first time starts at the current time. First seen parked at 100
            // s, it still passes at 400 s and fails at the first look after that.
            const double since = it == parkedSince_.end() ? runtime.time : it->second;
            if (runtime.time - since > kBayLimit)
                Fail(runtime,
                     fmt::format("{} has stood at the bay for {:.0f} s", object->name, runtime.time - since));
            parked[car] = since;
        }
        if (const Customer* c = object->GetComponent<Customer>()) {
            const CustomerAgent* agent = c->ai.get();
            // Customers who are ready, served or leaving drop out of the walking map, so only the
            // way to the counter is timed.
            if (c->isReady || c->served() || (agent && agent->leaving())) continue;
            auto it = walkingSince_.find(c);
            const double since = it == walkingSince_.end() ? runtime.time : it->second;
            if (runtime.time - since > kWalkLimit)
                Fail(runtime, fmt::format("{} has walked for {:.0f} s without reaching its counter",
                                          object->name, runtime.time - since));
            walking[c] = since;
        }
    }
    parkedSince_ = std::move(parked);
    walkingSince_ = std::move(walking);
}

void PlayChecks::CheckLock(Runtime& runtime) {
    GameManager* hub = GameManager::instance.get();
    const UIBinding* ui = hub ? hub->uiBinding.get() : nullptr;
    if (!ui) return;
    // A different hub means the gameplay scene was loaded again and the old references are stale.
    // The names are searched once per hub and not in each frame.
    if (lockHub_.get() != hub) {
        lockHub_ = Ref<GameManager>(*hub);
        tradeWindow_ = Named(runtime, "TradeWindow");
        meterPanel_ = Named(runtime, "MeterPanel");
        unlockedScreen_ = Named(runtime, "LevelUnlockedScreen");
        firstPersonShot_ = Named(runtime, "FirstPersonShot");
    }
    const CameraBrain* brain = CameraBrain::current();
    // A missing brain or active camera does not count as open. Without a FirstPersonShot object,
    // though, any active camera counts as another shot, and the lock is then never reported.
    const bool open =
        Shown(tradeWindow_) || Shown(meterPanel_) || Shown(unlockedScreen_) ||
        // A shot other than the player's own eye: a trade's, the unlock show's, a cut-scene's.
        (brain && brain->activeCamera() && &brain->activeCamera()->gameObject() != firstPersonShot_.get()) ||
        (hub && hub->tradeManager && !hub->tradeManager->idle());
    // Either a free lock or something open ends the stretch, so only an unbroken one can fail:
    // begun at 40.0 s, it passes at 45.0 s and fails beyond that.
    if (!ui->held() || open) {
        lockedFreeSince_ = -1.0;
        return;
    }
    if (lockedFreeSince_ < 0.0) lockedFreeSince_ = runtime.time;
    if (runtime.time - lockedFreeSince_ > kLockGrace)
        Fail(runtime,
             fmt::format("the display's UI lock has been held for {:.1f} s with no show, trade or panel open",
                         runtime.time - lockedFreeSince_));
}

void PlayChecks::CheckFiles(Runtime& runtime) {
    // Callers outside AfterFrame can get here before the starting values are set, when there is
    // nothing to compare the stock with.
    if (!based_) return;
    const std::filesystem::path folder = Application::persistentDataPath();
    if (const std::filesystem::path prefs = folder / "preferences.json"; Storage::Exists(prefs)) {
        std::string why;
        const std::optional<std::string> text = Storage::ReadFile(prefs, &why);
        if (!text) Fail(runtime, "preferences.json does not read back: " + why);
        // With exceptions turned off, malformed text yields a discarded value, which the object
        // test below rejects. The failure then carries the game time and the reproduce line.
        const nlohmann::json values = nlohmann::json::parse(*text, nullptr, false);
        if (!values.is_object()) Fail(runtime, "preferences.json does not read back: it is no JSON object");
        for (const std::string_view key : {PrefKey::kCash, PrefKey::kGold, PrefKey::kLevel}) {
            const auto it = values.find(std::string(key));
            const int want = Prefs::GetInt(key, 0);
            // A key the game has not set is not demanded of the file. A set one must be there as
            // an integer, so 1500.0 does not pass for 1500, and a change that has not reached the
            // file by this point is a mismatch.
            if (Prefs::HasKey(key) &&
                (it == values.end() || !it->is_number_integer() || it->get<int>() != want))
                Fail(runtime, fmt::format("preferences.json holds {} {}, the game {}", key,
                                          it == values.end() ? std::string("nothing") : it->dump(), want));
        }
    }
    CheckStockFile(runtime);
}

void PlayChecks::CheckStockFile(Runtime& runtime) {
    const GameManager* hub = GameManager::instance.get();
    const InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr;
    auto want = stockBase_;
    for (const auto& [k, v] : record_.stock)
        want[k] += v;
    // A product bought and sold out again, 6 - 6, ends at 0 here, while the stock may keep an
    // empty record or none. Zeros are dropped on each side so that both agree.
    std::erase_if(want, [](const auto& kv) { return kv.second == 0; });
    if (stock) {
        auto held = StockOf(stock->inventory);
        std::erase_if(held, [](const auto& kv) { return kv.second == 0; });
        // Memory is compared before the file, so a stock that is already wrong in the game is not
        // reported as a saving error.
        if (const std::string d = Difference(held, want, "the stock"); !d.empty()) Fail(runtime, d);
    }
    const std::filesystem::path file = Application::persistentDataPath() / kStockFile;
    if (!Storage::Exists(file)) return;
    std::string why;
    const std::optional<std::string> text = Storage::ReadFile(file, &why);
    std::vector<ProductData> records;
    if (!text) Fail(runtime, std::string(kStockFile) + " does not read back: " + why);
    if (!InventorySystem::Parse(*text, records))
        Fail(runtime, std::string(kStockFile) + " does not read back: it is no list of stock records");
    auto saved = StockOf(records);
    std::erase_if(saved, [](const auto& kv) { return kv.second == 0; });
    if (const std::string d = Difference(saved, want, kStockFile); !d.empty()) Fail(runtime, d);
}
