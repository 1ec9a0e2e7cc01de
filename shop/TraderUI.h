#pragma once
// The trade window shown while the player serves a customer: the buyer panel for a customer who buys
// from the shop, the seller panel for one who sells to it. Each shows the customer's name, the
// product, its catalogue price, the customer's price and the difference in percent (green when the
// deal is good for the shop, red when not), and decides the buttons: accept, reject and negotiate
// when the deal is possible, one big reject when it is not (no stock to sell, not enough cash to buy).
// It only displays and toggles; its buttons call the trade manager (bound in the scene).
//
// Beside each percentage an arrow points up or down (the colour is not the only cue; the texts stay
// as they are), and when only the big reject is offered a line says why.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

class Customer;
class Product;

class TraderUI : public Behaviour {
public:
    Ref<GameObject> traderGO;
    Ref<GameObject> buyer;
    Ref<Text> customerName;
    Ref<Text> productName;
    Ref<Image> productIcon;
    Ref<Text> productActualCost;
    Ref<Text> offer;
    Ref<Text> rate;
    Ref<GameObject> acceptButton;
    Ref<GameObject> rejectButton;
    Ref<GameObject> negotiateButton;
    Ref<GameObject> bigRejectButton;
    Ref<GameObject> seller;
    Ref<Text> sellerName;
    Ref<Text> sellingProductName;
    Ref<Image> sellingProductIcon;
    Ref<Text> bidText;
    Ref<Text> sellingProductActualCost;
    Ref<Text> sellingProfit;
    Ref<GameObject> sellingAcceptButton;
    Ref<GameObject> rejectSellingButton;
    Ref<GameObject> negoSellingButton;
    Ref<GameObject> bigRejectSellingButton;

    // Cues of our own beside the texts: an arrow per panel, and the reason when only the big reject shows.
    Ref<Image> rateArrow;
    Ref<Image> profitArrow;
    Ref<Text> buyerReason;
    Ref<Text> sellerReason;

    void Setup(Customer& customer, Product& product);
    void OpenTradingWindow();
    void CloseTradingWindow();
    void Hide();
    bool isOpen() const;

    // The percentage the window shows: (offer - price) x 100 / price in whole numbers, truncated toward
    // zero, so 41 against 100 shows 59 (the float rate, -58.99..., would show 58). A free product shows
    // no difference.
    static long long Percent(float offer, int price) {
        if (price == 0) return 0;
        return (static_cast<long long>(offer) - price) * 100 / price;
    }
    // The arrow pictures (registered by the scene): up for a price above the catalogue price.
    static constexpr const char* kArrowUp = "TradeArrowUp";
    static constexpr const char* kArrowDown = "TradeArrowDown";

private:
    void ToggleButtons(bool state);
    void ToggleButtons2(bool state);
};
