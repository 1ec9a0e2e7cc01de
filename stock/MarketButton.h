#pragma once
// One product on the market's lists: name, icon, unit price and the stock figure, and a selection
// mark. Created from the market's template each time the market opens (MarketplaceUI::OpenMarket);
// a click toggles the product in the hub's cart.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"
#include "stock/Product.h"

class MarketButton : public Behaviour {
public:
    Ref<Button> button;
    Ref<Text> nameText;
    Ref<Image> iconImage;
    Ref<Text> priceText;
    Ref<Text> currentAmountText;
    Ref<GameObject> selected;
    bool isSelected = false;
    Ref<Product> product;

    // Shows the product and makes Select the button's only click handler.
    void SetupMarketButton(Product& shown);
    void Select();
};
