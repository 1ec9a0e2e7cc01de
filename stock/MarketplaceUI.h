#pragma once
// The supplier market's two screens: the product lists (one container per open category, a button
// per offered product) and the checkout (a line per picked product with plus and minus, and the bill).
// Buttons and lines are destroyed and rebuilt every time a screen opens; the cart behind them is
// MarketPlace. OpenMarket is bound to the shop computer's activation; the other operations to the
// screens' buttons or called by the cart. The market does not slow game time. Main thread only.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"
#include "platform/ui/UI.h"
#include "stock/GridPlacement.h"

class InventorySystem;
class MarketPlace;

class MarketplaceUI : public Behaviour {
public:
    std::vector<Ref<Transform>> categoryContainers;  // indexed by category
    Template marketButtonTemplate;                   // carries a MarketButton
    Ref<InventorySystem> inventory;
    Ref<GameObject> marketGO;
    Ref<GameObject> checkOutScreen;
    Ref<Transform> itemListPanel;
    Template checkoutItemTemplate;  // carries a CheckoutItem
    Ref<GameObject> exitButton;
    Ref<MarketPlace> market;
    Ref<GameObject> proceed;  // the pay button
    Ref<Text> finalCost;
    Ref<Text> deliveryCharges;
    Ref<Text> packagingCost;
    Ref<Text> grossTotal;
    GridPlacement buttonGrid;  // product buttons within their category's container
    GridPlacement lineGrid;    // checkout lines

    // Empties the cart, shows the market over a hidden display and rebuilds the open categories' buttons.
    void OpenMarket();
    // Also from the checkout: the cart, the checkout lines and the bill go, the checkout screen hides.
    void CloseMarket();
    void Checkout();
    void SetupCheckOutScreen();
    // Back to the product lists, which reopens the market with an empty cart.
    void BackFromCheckOut();
    void UpdateBill(int items, int packaging, int delivery, int total);
    void CanProceed(bool state);
    void PostTransact();
    // Destroys every child of `parent` (hidden at once, gone at the end of the frame).
    static void Clean(Transform& parent);

private:
    void SetupMarket();
};
