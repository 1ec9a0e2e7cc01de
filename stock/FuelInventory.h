#pragma once
// A fuel line on the stock object, filled from the fuel table (core/GameTables.h) when the scene is
// built. Nothing reads it: the litres live in the preferences store and the purchase reads its price
// from the same table. Kept so the scene data stays complete.
#include <string>

struct FuelInventory {
    float fuelPrice = 0.0f;
    std::string fuelName;
    int fuelQuantity = 0;
    int id = 0;
};
