#pragma once
// Every key the game keeps in the preferences store, in one place so that a misspelt key is a compile
// error instead of a value that silently reads 0. All hold 32-bit integers; a missing key reads 0.
#include <string_view>

namespace PrefKey {
// 1 once the first run's values are written (the wallet's first-run set-up).
inline constexpr std::string_view kFirstTime = "FIRST_TIME";
// The unlocked shop level, 1 to the hub's maxLevels.
inline constexpr std::string_view kLevel = "C_LEVEL";
// The cash total; may be negative (fuel is bought on credit).
inline constexpr std::string_view kCash = "C_CASH";
inline constexpr std::string_view kGold = "C_GOLD";
// Reserved by name; energy is not kept between plays.
inline constexpr std::string_view kEnergy = "C_ENERGY";
// Trades counted toward this shop level's target.
inline constexpr std::string_view kTarget = "C_TARGET";
// Experience: in the current level, carried into the next level, and the count of level-ups.
inline constexpr std::string_view kCurrentXp = "currentxp";
inline constexpr std::string_view kReservedXp = "reservedxp";
inline constexpr std::string_view kLevelXp = "levelxp";
// Litres of each fuel in stock.
inline constexpr std::string_view kNormalFuel = "normal";
inline constexpr std::string_view kHighOctaneFuel = "highoctane";
inline constexpr std::string_view kDieselFuel = "diesel";
// Sound switches: 1 on, 0 (or missing) muted.
inline constexpr std::string_view kMusic = "music";
inline constexpr std::string_view kSfx = "sfx";
// 1 once the consent screen was answered.
inline constexpr std::string_view kUserConsent = "UserConsent";
// Tutorial: 0 running, 1 finished.
inline constexpr std::string_view kTutorialFinish = "TutorialFinish";
// The reward picked before a rewarded advert: 1 gold, 2 cash.
inline constexpr std::string_view kRewardState = "RewardState";
}  // namespace PrefKey
