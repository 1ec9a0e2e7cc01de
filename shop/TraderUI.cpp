/*
 * Fills and toggles the trade window. Setup opens the window, works out the percentage between the
 * customer's price and the catalogue price, then fills either the seller or the buyer panel from
 * it and picks the buttons. The small helpers above it skip a reference that is not set, so a
 * scene without some widget still gets the rest of the panel. Nothing is stored between calls:
 * each Setup writes the panel anew from the customer, the product, the cash and the stock.
 */
#include "shop/TraderUI.h"

#include <cstdlib>
#include <string>

#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "core/UIBinding.h"
#include "platform/Format.h"
#include "platform/Prefs.h"
#include "shop/Customer.h"
#include "stock/InventorySystem.h"
#include "stock/Product.h"

namespace {
void Show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
void SetText(const Ref<Text>& t, std::string s) {
    if (Text* text = t.get()) text->text = std::move(s);
}
void SetColour(const Ref<Text>& t, Color c) {
    if (Text* text = t.get()) text->color = c;
}
void SetIcon(const Ref<Image>& image, const Product& product) {
    if (Image* i = image.get()) product.productIcon.ApplyTo(*i);
}
// Up for a price above the catalogue price (or equal to it), down for one below it.
void SetArrow(const Ref<Image>& arrow, long long percent, Color colour) {
    if (Image* i = arrow.get()) {
        i->sprite = percent < 0 ? TraderUI::kArrowDown : TraderUI::kArrowUp;
        i->color = colour;
    }
}
}  // namespace

void TraderUI::Setup(Customer& customer, Product& product) {
    OpenTradingWindow();
    // The sign picks colour and arrow, and the text is built from the magnitude. An offer of 80
    // against a price of 100 gives p = -20 and the magnitude "20".
    const long long p = Percent(customer.offer, product.price);
    const std::string magnitude = std::to_string(std::llabs(p));
    if (customer.customerType == 1) {
        Show(seller, true);
        Show(buyer, false);
        SetText(sellerName, customer.customerName);
        SetText(sellingProductName, product.productName);
        SetIcon(sellingProductIcon, product);
        SetText(sellingProductActualCost, "Worth: " + Format::Currency0(product.price));
        SetText(bidText, "Asking: " + Format::Currency0(static_cast<std::int64_t>(customer.offer)));
        // The shop pays here, so a low price is the good one: 80 asked for a product worth 100
        // shows a green "[20%]" with the arrow down. Equal prices count as red.
        const Color colour = p < 0 ? Color::Green() : Color::Red();
        SetColour(sellingProfit, colour);
        SetText(sellingProfit, "[" + magnitude + "%]");
        SetArrow(profitArrow, p, colour);
        // Cash is compared with the same whole amount that bidText shows, fraction dropped.
        const bool canPay = Prefs::GetInt(PrefKey::kCash, 0) >= static_cast<int>(customer.offer);
        ToggleButtons2(canPay);
        SetText(sellerReason, canPay ? "" : "Not enough cash");
    } else if (customer.customerType == 0) {
        Show(seller, false);
        Show(buyer, true);
        SetText(customerName, customer.customerName);
        SetText(productName, product.productName);
        SetIcon(productIcon, product);
        SetText(productActualCost, "Cost: " + Format::Currency0(product.price));
        SetText(offer, Format::Currency0(static_cast<std::int64_t>(customer.offer)));
        // The reverse of the seller panel: 80 offered for 100 shows a red "[-20%]", and equal
        // prices show a green "[+0%]".
        const Color colour = p < 0 ? Color::Red() : Color::Green();
        SetColour(rate, colour);
        SetText(rate, (p < 0 ? "[-" : "[+") + magnitude + "%]");
        SetArrow(rateArrow, p, colour);
        const GameManager* hub = GameManager::instance.get();
        const InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr;
        // Without a hub or an inventory the product counts as out of stock, which leaves only the
        // big reject.
        const bool inStock = stock && stock->HasThisProductInInventory(product);
        ToggleButtons(inStock);
        SetText(buyerReason, inStock ? "" : "Out of stock");
    }
}

void TraderUI::OpenTradingWindow() {
    if (GameManager* hub = GameManager::instance.get())
        if (UIBinding* display = hub->uiBinding.get()) display->Hold(UiHold::Trade);
    Show(traderGO, true);
}

// Hides the window only; the Trade hold taken by OpenTradingWindow is not released here.
void TraderUI::CloseTradingWindow() {
    Show(traderGO, false);
}

void TraderUI::Hide() {
    Show(traderGO, false);
}

bool TraderUI::isOpen() const {
    const GameObject* g = traderGO.get();
    return g && g->activeSelf();
}

void TraderUI::ToggleButtons(bool state) {
    Show(acceptButton, state);
    Show(rejectButton, state);
    Show(negotiateButton, state);
    // The negation keeps the big reject and the three normal buttons from showing together.
    Show(bigRejectButton, !state);
}

void TraderUI::ToggleButtons2(bool state) {
    Show(sellingAcceptButton, state);
    Show(rejectSellingButton, state);
    Show(negoSellingButton, state);
    Show(bigRejectSellingButton, !state);
}
