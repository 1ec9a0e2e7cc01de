#pragma once
// The game's tuning in tables, one row per kind: what each shop level allows, what each fuel is, and
// what a first run starts with. Every
// rule that depends on the level reads its row here, so "customers wait longer at level 3" is one number in
// one row. The trades each level asks for are designer data and stay in assets/level_targets.json
// (LevelManager reads it), one record per level as well.
//
// Plain constants: read from any thread, at any time.
#include <array>
#include <string_view>

#include "core/PrefKeys.h"
#include "platform/Color.h"

// ---- levels

// What a shop level allows. `customerCap`, `productLimit` and `countersOpen` are read with the shop
// level (GameManager::level); `carLimit` with the experience level count (GameManager::levelNum).
struct LevelRules {
    int level;
    int customerCap;   // walk-in customers at once (Spawner)
    float patience;    // a customer's patience, in multiples of its designers' wait (Customer)
    int productLimit;  // products each category offers (InventorySystem)
    int carLimit;      // customer cars the forecourt lets in (CarSpawningSystem)
    int countersOpen;  // counters open, at most as many as the shop has (GameManager)
};

inline constexpr std::array<LevelRules, 10> kLevelTable{{
    //  level cap patience products cars counters
    {1, 2, 10.0f, 4, 2, 1},
    {2, 2, 9.0f, 4, 2, 2},
    {3, 4, 8.0f, 6, 2, 3},
    {4, 6, 7.0f, 6, 4, 4},
    {5, 6, 6.0f, 6, 4, 5},
    {6, 6, 5.0f, 8, 6, 6},
    {7, 6, 4.0f, 8, 6, 7},
    {8, 8, 3.0f, 10, 6, 8},
    {9, 8, 2.0f, 10, 6, 9},
    {10, 12, 1.0f, 10, 6, 10},
}};

// The rules of any level. Outside the table a level below the first row and one past the last share
// the cap of 12 and the limit of 10 products; cars stay at 2 below the table and at 6 past it; the
// patience keeps falling by one wait a level (11 - level: none at 11, less than none after) and the
// counters open are the level itself.
constexpr LevelRules LevelRulesAt(int level) {
    // In 64 bits: the lowest level there is would wrap.
    const long long index = static_cast<long long>(level) - kLevelTable.front().level;
    if (index >= 0 && index < static_cast<long long>(kLevelTable.size()))
        return kLevelTable[static_cast<std::size_t>(index)];
    const float patience = static_cast<float>(11 - static_cast<long long>(level));
    return {level, 12, patience, 10, index < 0 ? 2 : 6, level};
}

// ---- fuels

// A fuel the pump sells and the order panel buys. The display names are what a car wishes for and
// what the pump's buttons choose; the settlement compares them as strings, so a car template must
// list them exactly. Prices are single precision, as the sale and the purchase compute them.
struct FuelKind {
    int id;                          // the order panel's fuel id
    std::string_view key;            // stock key in the preferences store
    std::string_view name;           // display name
    std::string_view objectName;     // the order panel's rows and the pump panel's buttons are named after it
    Color colour;                    // its buttons on the pump and on the pump panel
    float rate;                      // what a car pays per litre
    float purchasePrice;             // what the station pays the supplier per litre
    int startingLitres;              // the stock of a first run
    std::string_view outOfStock;     // the pump's line when the stock runs dry
    std::string_view wrongFuelLine;  // the log line of a car given another fuel
};

inline constexpr std::array<FuelKind, 3> kFuelKinds{{
    {1, PrefKey::kNormalFuel, "Normal", "Normal", Color::Rgb(86, 176, 96), 1.3f, 1.2f, 100,
     "Not enough Normal Fuel Left", "Customer was not normal"},
    {2, PrefKey::kHighOctaneFuel, "High Octane", "HighOctane", Color::Rgb(222, 84, 72), 1.5f, 1.4f, 100,
     "Not enough High Octane Fuel Left", "Customer was not highOCtane"},
    {3, PrefKey::kDieselFuel, "Diesel", "Diesel", Color::Rgb(240, 180, 48), 1.7f, 1.6f, 100,
     "Not enough Diesel Fuel Left", "Customer was not diesel"},
}};

// The kind of a stock key; any other key is Diesel's, as the pump has always read it.
constexpr const FuelKind& FuelKindOfKey(std::string_view key) {
    for (const FuelKind& k : kFuelKinds)
        if (k.key == key) return k;
    return kFuelKinds[2];
}

// The kind of an order panel id; null for an id no fuel has.
constexpr const FuelKind* FuelKindOfId(int id) {
    for (const FuelKind& k : kFuelKinds)
        if (k.id == id) return &k;
    return nullptr;
}

// ---- a first run

struct StartingValues {
    int cash;
    int gold;
};

// The purse of a first run; each fuel's starting litres are in its row above.
inline constexpr StartingValues kStartingValues{1000, 10};
