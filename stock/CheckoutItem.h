#pragma once
// One line of the checkout screen: icon, name, units with plus and minus, and the line total. Made by
// MarketplaceUI::SetupCheckOutScreen for cart line `id`; its buttons ask the cart to change that line,
// and the cart writes the result back through UpdateVisuals.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"
#include "stock/Product.h"

class MarketPlace;

class CheckoutItem : public Behaviour {
public:
    Ref<Image> iconImage;
    Ref<Text> nameText;
    Ref<Text> totalCosts;
    Ref<Text> amounts;
    Ref<Button> incrementButton;
    Ref<Button> decrementButton;
    int id = -1;  // the cart line
    Ref<MarketPlace> marketplace;

    void Initialize(Product& product, int units, int lineTotal, int lineIndex, MarketPlace& cart);
    void Increase();
    void Decrease();
    void UpdateVisuals(int units, int lineTotal);
};
