#include "stock/InventorySystem.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ChangeRecord.h"
#include "core/GameManager.h"
#include "core/GameTables.h"
#include "core/PrefKeys.h"
#include "core/SaveManager.h"
#include "platform/Application.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SaveTransaction.h"
#include "platform/Storage.h"

namespace {

// Stock counts and litres stay at the ends of the 32-bit range instead of wrapping around.
int Clamped(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Reads the inventory file's array of records as the parser walks it, without building a tree.
// A missing member reads as 0 and unknown members (whatever their value) are ignored; a known member
// that is not a 32-bit whole number, an amount below 0 (the game never counts below 0 units), an
// element that is not an object, or anything but an array at the top means the file is damaged.
class RecordReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit RecordReader(std::vector<ProductData>& out) : out_(out) {}
    // True once the top-level array has been opened and everything opened has been closed again.
    bool complete() const { return sawArray_ && depth_ == 0; }

    bool null() override { return Other(); }
    bool boolean(bool) override { return Other(); }
    bool number_integer(number_integer_t v) override { return Whole(v); }
    bool number_unsigned(number_unsigned_t v) override {
        // A number above INT_MAX, say 3000000000, is damage in a known member but harmless inside
        // an unknown one; Other makes that distinction.
        return v > static_cast<number_unsigned_t>(INT_MAX) ? Other() : Whole(static_cast<long long>(v));
    }
    bool number_float(number_float_t, const string_t&) override { return Other(); }
    bool string(string_t&) override { return Other(); }
    bool binary(binary_t&) override { return Other(); }
    bool start_object(std::size_t) override {
        // Returning false stops the parse. An object is refused at the top, where the list
        // belongs, and as the value of a known member, where a number belongs.
        if (depth_ == 0 || (depth_ == 2 && field_)) return false;
        // Starts from an empty record, so members the file leaves out do not inherit the previous
        // record's values.
        if (depth_ == 1) current_ = ProductData{};
        ++depth_;
        field_ = nullptr;
        return true;
    }
    bool end_object() override {
        // Only a closing that brings the depth back to 1 ends a record; objects nested in an
        // unknown member close at a greater depth and add nothing.
        if (--depth_ == 1) out_.push_back(current_);
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) {
            if (sawArray_) return false;
            sawArray_ = true;
        } else if (depth_ == 1 || (depth_ == 2 && field_)) {
            // A list is neither a valid element of the top array nor a valid value for a known
            // member.
            return false;
        }
        ++depth_;
        field_ = nullptr;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& name) override {
        // Keys deeper than the record are ignored, so
        // {"productID":1,"note":{"amount":9},"amount":5} yields amount 5.
        if (depth_ != 2) return true;
        // Points at the member that the next value fills, or at nothing for an unknown name. If a
        // name is repeated, the last value stays.
        field_ = name == "productID"     ? &current_.productID
                 : name == "productType" ? &current_.productType
                 : name == "amount"      ? &current_.amount
                                         : nullptr;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool Whole(long long v) {
        if (depth_ == 2 && field_) {
            if (v > INT_MAX || v < INT_MIN) return false;
            if (field_ == &current_.amount && v < 0) return false;
            *field_ = static_cast<int>(v);
            field_ = nullptr;
            return true;
        }
        return Other();
    }
    // A value that is not a known member's: fine inside an unknown member, damage anywhere else.
    bool Other() {
        if (depth_ < 2 || field_) return false;
        return true;
    }

    // Records are appended as they close, so the list can hold some even when the parse fails
    // later.
    std::vector<ProductData>& out_;
    ProductData current_;
    // Set only between a known key and its value.
    int* field_ = nullptr;
    // 0 outside the array, 1 in it, 2 in a record, 3 and more inside an unknown member's value.
    int depth_ = 0;
    bool sawArray_ = false;
};

}  // namespace

// Load comes first: PostInit copies the amounts from the list that Load fills.
void InventorySystem::Initialize() {
    Load();
    PostInit();
}

void InventorySystem::Load() {
    for (auto& p : products)
        p->data.amount = 0;
    std::vector<ProductData> read;
    const std::filesystem::path file = Application::persistentDataPath().string() + saveFile;
    // A save that a kill interrupted is completed before the file is read.
    SaveTransaction::Recover(file.parent_path());
    const Storage::LoadResult loaded = Storage::LoadWithFallback(file, [&read](const std::string& text) {
        read.clear();
        return Parse(text, read);
    });
    // No usable file: a first run (or a damaged file without a backup) keeps the starting stock.
    if (loaded.source != Storage::LoadSource::None) inventory = std::move(read);
    // A copy that could not be read must not be saved over: this run keeps the stock in memory only,
    // and the wallet too, since a payment saved without its goods would be lost at the next start.
    writable_ = loaded.unreadable.empty();
    if (!writable_) Prefs::StopSaving();
    loaded_ = true;
}

void InventorySystem::Save() {
    // Before the stock was read, the list is only the starting stock: writing it would replace the
    // player's file.
    // Nor while the preferences cannot be saved: the goods would be kept without their payment.
    if (!loaded_ || !writable_ || !Prefs::Writable()) return;
    const std::filesystem::path file = Application::persistentDataPath().string() + saveFile;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Inside a save transaction the list is written as it stands when the transaction ends.
    Ref<InventorySystem> self(this);
    SaveTransaction::Write(
        file,
        [self]() -> std::optional<std::string> {
            if (!self) return std::nullopt;
            return Serialize(self.get()->inventory);
        },
        nullptr);
}

void InventorySystem::SavePaidChange() {
    Save();
}

std::string InventorySystem::Serialize(const std::vector<ProductData>& records) {
    // The format is fixed member for member, so it is written straight out rather than through a tree.
    std::string out;
    // A guess to avoid regrowth, two brackets and about 64 characters a record; longer output
    // still fits, as the string grows.
    out.reserve(2 + records.size() * 64);
    out += '[';
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (k) out += ',';
        const ProductData& r = records[k];
        // Doubled braces print as single ones, giving {"productID":1,"productType":0,"amount":5}.
        // The member names must match those RecordReader::key knows, or the values would read back
        // as 0.
        fmt::format_to(std::back_inserter(out), R"({{"productID":{},"productType":{},"amount":{}}})",
                       r.productID, r.productType, r.amount);
    }
    out += ']';
    return out;
}

bool InventorySystem::Parse(const std::string& text, std::vector<ProductData>& records) {
    RecordReader reader(records);
    return !JsonText::HasNul(text) && nlohmann::json::sax_parse(text, &reader) && reader.complete();
}

// Sets each product's mirror from its first matching record, or to 0 when it has none. Run it
// after every change to the list.
void InventorySystem::PostInit() {
    for (auto& p : products) {
        int amount = 0;
        for (const ProductData& r : inventory) {
            if (r.SameProduct(p->data)) {
                amount = r.amount;
                break;
            }
        }
        p->data.amount = amount;
    }
}

int InventorySystem::OfferLimitFor(int level) {
    return LevelRulesAt(level).productLimit;
}

void InventorySystem::LevelBasedItems() {
    // Stored rather than asked for each time, so this must run again when the level changes;
    // GetAllProductsOfType reads only z. A GameManager must exist.
    z = OfferLimitFor(GameManager::instance->level);
}

void InventorySystem::Add(Product& product, int amount) {
    bool found = false;
    for (ProductData& r : inventory) {
        if (r.SameProduct(product.data)) {
            const int before = r.amount;
            r.amount = Clamped(static_cast<long long>(r.amount) + amount);
            ChangeRecord::Stock(r.productType, r.productID, static_cast<long long>(r.amount) - before);
            found = true;
            break;
        }
    }
    if (!found) {
        inventory.push_back(ProductData{product.data.productID, product.data.productType, amount});
        ChangeRecord::Stock(product.data.productType, product.data.productID, amount);
    }
    PostInit();
    ActivateCounters();
}

void InventorySystem::Remove(Product& product) {
    for (auto it = inventory.begin(); it != inventory.end(); ++it) {
        if (!it->SameProduct(product.data)) continue;
        ChangeRecord::Stock(it->productType, it->productID, it->amount > 1 ? -1 : -it->amount);
        if (it->amount > 1)
            it->amount -= 1;
        else
            inventory.erase(it);
        break;
    }
    PostInit();
    ActivateCounters();
}

void InventorySystem::ActivateCounters() {
    if (GameManager* hub = GameManager::instance.get()) hub->ActivateAllCounters();
}

Product* InventorySystem::GetProductFromData(const ProductData& record) {
    for (auto& p : products) {
        if (p->data.SameProduct(record)) {
            // The lookup also writes the record's amount into the product's mirror, which
            // GetAllProductsOfType relies on.
            p->data.amount = record.amount;
            return p.get();
        }
    }
    // The record names a product that is not in `products`. It stays in the list and is saved
    // again, so callers must expect null.
    return nullptr;
}

// Follows the order of the records, not of the catalogue, and includes records whose amount is 0.
std::vector<Ref<Product>> InventorySystem::GetAllProductsOfTypeInInventory(int type) {
    std::vector<Ref<Product>> out;
    for (const ProductData& r : inventory)
        if (r.productType == type)
            if (Product* p = GetProductFromData(r)) out.emplace_back(p);
    return out;
}

std::vector<Ref<Product>> InventorySystem::GetAllProductsOfType(int type, bool limited) {
    GetAllProductsOfTypeInInventory(type);  // refreshes this category's mirrors
    std::vector<Ref<Product>> out;
    for (auto& p : products)
        if (p->data.productType == type) out.emplace_back(p.get());
    // Keeps the first products in list order and never lengthens the result: with z = 4, seven
    // products become four and three stay three.
    if (limited) out.resize(std::min(out.size(), static_cast<std::size_t>(std::max(z, 0))));
    return out;
}

Product* InventorySystem::GetRandomItem() {
    // The upper end is left out, as the index drawn below also needs: level 3 picks category 0, 1
    // or 2.
    const int category = Random::Range(0, GameManager::instance->level);
    const std::vector<Ref<Product>> offered = GetAllProductsOfType(category, true);
    if (offered.empty()) {
        // One flag serves all categories, so the warning appears once and does not repeat with
        // each customer.
        if (!loggedEmptyCategory_)
            Debug::LogWarning(
                fmt::format("InventorySystem: category {} offers no products at this shop level; "
                            "customers skip their wish until catalogue.json lists some",
                            category));
        loggedEmptyCategory_ = true;
        return nullptr;
    }
    return offered[static_cast<std::size_t>(Random::Range(0, static_cast<int>(offered.size())))].get();
}

// Reads the records, not the mirrors, and tests the amount as well, since a record may hold 0.
bool InventorySystem::HasThisProductInInventory(const Product& product) const {
    for (const ProductData& r : inventory)
        if (r.SameProduct(product.data) && r.amount > 0) return true;
    return false;
}

int* InventorySystem::OrderOf(int fuelId) {
    switch (fuelId) {
        case 1:
            return &x;
        case 2:
            return &y;
        case 3:
            return &i;
        default:
            return nullptr;
    }
}

// Uses the order without a null check, so fuelId must be 1 to 3; IncreaseQuantity and
// DecreaseQuantity make sure of that before calling.
void InventorySystem::ShowOrder(int fuelId) {
    const int* order = OrderOf(fuelId);
    Ref<Text> text = fuelId == 1   ? normalPurchaseText
                     : fuelId == 2 ? highoctanePurchaseText
                                   : dieselPurchaseText;
    Ref<GameObject> buy = fuelId == 1   ? checkoutNormalbtn
                          : fuelId == 2 ? checkoutHighOctanebtn
                                        : checkoutDieselbtn;
    if (text) text->text = std::to_string(*order);
    if (buy) buy->SetActive(true);
}

void InventorySystem::IncreaseQuantity(int fuelId) {
    int* order = OrderOf(fuelId);
    if (!order) return;
    *order = Clamped(static_cast<long long>(*order) + 1);
    ShowOrder(fuelId);
}

void InventorySystem::DecreaseQuantity(int fuelId) {
    int* order = OrderOf(fuelId);
    // An order never goes below 0, and a press at 0 leaves the panel untouched.
    if (!order || *order <= 0) return;
    *order -= 1;
    ShowOrder(fuelId);
}

void InventorySystem::SetQuantityOfFuel(int fuelId) {
    if (int* order = OrderOf(fuelId)) PurchaseFuel(fuelId, *order);
}

int InventorySystem::FuelOrderCost(int fuelId, int litres) {
    const FuelKind* fuel = FuelKindOfId(fuelId);
    return fuel ? static_cast<int>(std::trunc(static_cast<float>(litres) * fuel->purchasePrice)) : 0;
}

float InventorySystem::FuelPricePerLitre(int fuelId) {
    const FuelKind* fuel = FuelKindOfId(fuelId);
    return fuel ? fuel->purchasePrice : 0.0f;
}

void InventorySystem::PurchaseFuel(int fuelId, int litres) {
    const FuelKind* fuel = FuelKindOfId(fuelId);
    if (!fuel) return;
    // The litres and their price reach the disk together.
    SaveTransaction together;
    Prefs::SetInt(fuel->key, Clamped(static_cast<long long>(Prefs::GetInt(fuel->key, 0)) + litres));
    // The same figure the order panel showed before the purchase.
    if (saveManager) saveManager->MinusCash(static_cast<float>(FuelOrderCost(fuelId, litres)));
    FuelTextUpdate();
}

void InventorySystem::FuelTextUpdate() {
    if (normalAmount) normalAmount->text = std::to_string(Prefs::GetInt(PrefKey::kNormalFuel, 0));
    if (highOctaneAmount) highOctaneAmount->text = std::to_string(Prefs::GetInt(PrefKey::kHighOctaneFuel, 0));
    if (dieselAmount) dieselAmount->text = std::to_string(Prefs::GetInt(PrefKey::kDieselFuel, 0));
    Prefs::Save();
}

void InventorySystem::Start() {
    FuelTextUpdate();
    if (GameManager* hub = GameManager::instance.get()) saveManager = hub->saveManager;
}

void InventorySystem::OnApplicationFocus(bool focus) {
    // An application in the background can be ended without another callback, so the stock is
    // written as soon as focus goes.
    if (!focus) Save();
}

void InventorySystem::OnDisable() {
    Save();
    Prefs::Save();
}
