#pragma once
// A fuel line the designers fill in on the stock object. Nothing reads it: the litres live in the
// preferences store and the purchase prices are fixed in InventorySystem::PurchaseFuel. Kept so the
// scene data stays complete.
#include <string>

struct FuelInventory {
    float fuelPrice = 0.0f;
    std::string fuelName;
    int fuelQuantity = 0;
    int id = 0;
};
