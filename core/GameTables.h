#pragma once
// The game's tuning in tables, one row per kind: what each shop level allows. Every rule that
// depends on the level reads its row here, so "customers wait longer at level 3" is one number in one row.
// The trades each level asks for are designer data and stay in assets/level_targets.json (LevelManager reads
// it), one record per level as well.
//
// Plain constants: read from any thread, at any time.
#include <array>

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
