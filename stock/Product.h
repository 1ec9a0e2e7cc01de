#pragma once
// A catalogue product: designer data, one per product, loaded from the catalogue asset
// (Catalogue.h) and owned by the stock (InventorySystem). Screens, the cart and customers hold Refs to
// it. `data.amount` is not designer data but a mirror of the product's stock count, kept equal to it
// by the stock after start-up and after every change, so screens can show stock without a look-up.
#include <string>

#include "platform/Object.h"
#include "stock/ProductData.h"
#include "stock/ProductIcon.h"

class Product : public Object {
public:
    ProductData data;
    std::string productName;
    ProductIcon productIcon;
    int price = 0;  // unit price in cash, what the supplier charges and customers' offers start from

    const std::string& ObjectName() const override { return productName; }
};
