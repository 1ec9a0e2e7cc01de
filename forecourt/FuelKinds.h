#pragma once
// The three fuels the pump sells. The display names are what a car wishes for and what the pump's
// buttons choose; the settlement compares them as strings, so a car template must list them exactly.
#include <array>
#include <string_view>

#include "core/PrefKeys.h"

struct FuelKind {
    std::string_view key;   // stock key in the preferences store
    std::string_view name;  // display name
    float rate;             // sale price per litre, single precision
    std::string_view outOfStock;
    std::string_view wrongFuelLine;
};

inline constexpr std::array<FuelKind, 3> kFuelKinds{{
    {PrefKey::kNormalFuel, "Normal", 1.3f, "Not enough Normal Fuel Left", "Customer was not normal"},
    {PrefKey::kHighOctaneFuel, "High Octane", 1.5f, "Not enough High Octane Fuel Left",
     "Customer was not highOCtane"},
    {PrefKey::kDieselFuel, "Diesel", 1.7f, "Not enough Diesel Fuel Left", "Customer was not diesel"},
}};

// The kind of a stock key; any other key is Diesel's, as the pump has always read it.
inline const FuelKind& FuelKindOfKey(std::string_view key) {
    for (const FuelKind& k : kFuelKinds)
        if (k.key == key) return k;
    return kFuelKinds[2];
}
