#pragma once
// One slot of the inventory screen: a stocked product's name, icon, unit price and units in stock.
// Made by InventoryUI::ShowProductsOfType from its slot template.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"
#include "stock/Product.h"

class ProductUI : public Behaviour {
public:
    Ref<Text> nameText;
    Ref<Image> iconImage;
    Ref<Text> priceText;
    Ref<Text> amountText;

    // Shows the product; its stock mirror is fresh because the listing that handed it over refreshed it.
    void Setup(Product& product);
};
