#pragma once
// The supplier market's cart and bill: the catalogue products the player picked, in picking order,
// with a unit count per line (cart[k], amounts[k]), the bill worked out from them in whole cash, and
// the payment that moves cash out of the wallet and the units into the stock.
//
// Called by the market screens (MarketplaceUI, MarketButton, CheckoutItem) from button presses, and by
// the check-out and pay buttons. The cart lives for one visit of the market: cleared when it opens,
// when the player goes back from the checkout, after payment and when the market closes. Main thread.
//
// The bill, per line of unit price p and n units: items n*p, packaging and delivery n*(p / 25) each
// (whole 25s of the price, so cheap goods travel free); total = items + packaging + delivery.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "stock/Product.h"

class MarketplaceUI;
class InventorySystem;
class CheckoutItem;

class MarketPlace : public Behaviour {
public:
    std::vector<Ref<Product>> cart;
    std::vector<int> amounts;
    Ref<GameObject> checkOutButton;  // shown while browsing exactly when the cart is not empty
    Ref<MarketplaceUI> ui;
    int costOfItems = 0;
    int packagingCost = 0;
    int deliveryCharges = 0;
    int grossTotal = 0;
    Ref<InventorySystem> inventory;

    // A product button selected: a new line with 1 unit.
    void AddItem(Product& product);
    // A product button deselected: its line goes.
    void RemoveItem(Product& product);
    bool CanContinue() const { return !cart.empty(); }
    // The check-out button: works out the bill and hands over to the checkout screen.
    void CheckOut();
    void Calculate();
    // A checkout line's plus and minus (a line may go down to 0 units and stays in the cart).
    void IncreaseAmount(CheckoutItem& item);
    void DecreaseAmount(CheckoutItem& item);
    // The pay button: without enough cash only the log line "Not enough Cash"; otherwise pays,
    // stocks every line (0-unit lines too) and closes the market.
    void Transact();
    // Empties the cart (the check-out button goes with it); the bill keeps its figures.
    void Clear();
    void ResetCalculations();

    void Start() override;

private:
    void ShowCheckOutButton();
};
