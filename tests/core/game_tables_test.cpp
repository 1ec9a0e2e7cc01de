// The level table read back against the rules it replaced (an array, a switch, a chain of ifs and two
// formulas), inside its range and past both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "core/GameTables.h"

namespace {

// Keeps the replaced rules as plain functions and holds the level table against them, one level at
// a time. These functions are the expected values, so they must not be rewritten to read the
// table. Here a level outside 1 to 10 gives 12, so level 0 differs from level 1, which gives 2.
int OldCustomerCap(int level) {
    constexpr std::array<int, 10> kCaps{2, 2, 4, 6, 6, 6, 6, 8, 8, 12};
    return level >= 1 && level <= 10 ? kCaps[static_cast<std::size_t>(level - 1)] : 12;
}
// Not clamped: level 12 gives -1, and the table has to give the same.
float OldPatience(int level) {
    return static_cast<float>(11 - level);
}
int OldProductLimit(int level) {
    switch (level) {
        case 1:
        case 2:
            return 4;
        case 3:
        case 4:
        case 5:
            return 6;
        case 6:
        case 7:
            return 8;
        default:
            return 10;
    }
}
int OldCarLimit(int levelNum) {
    if (levelNum >= 6) return 6;
    if (levelNum >= 4) return 4;
    return 2;
}

TEST(LevelTable, ReadsAsTheRulesItReplacedForLevelsZeroToTwelve) {
    for (int level = 0; level <= 12; ++level) {
        const LevelRules r = LevelRulesAt(level);
        EXPECT_EQ(r.customerCap, OldCustomerCap(level)) << "level " << level;
        EXPECT_FLOAT_EQ(r.patience, OldPatience(level)) << "level " << level;
        EXPECT_EQ(r.productLimit, OldProductLimit(level)) << "level " << level;
        EXPECT_EQ(r.carLimit, OldCarLimit(level)) << "level " << level;
        // Both sides are capped at 5, so a row may hold any number from 5 up once the level
        // reaches 5.
        EXPECT_EQ(std::min(r.countersOpen, 5), std::min(level, 5)) << "level " << level;
    }
}

TEST(LevelTable, RowsAreInLevelOrderWithNoGap) {
    for (std::size_t k = 0; k < kLevelTable.size(); ++k)
        EXPECT_EQ(kLevelTable[k].level, static_cast<int>(k) + kLevelTable.front().level);
    EXPECT_EQ(LevelRulesAt(-1).carLimit, 2);
    EXPECT_EQ(LevelRulesAt(1000).carLimit, 6);
}

}  // namespace
