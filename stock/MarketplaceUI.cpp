/*
 * Builds and tears down the market's two screens from the stock's offer and the cart. OpenMarket
 * empties the cart and fills the lists; the cart's CheckOut works out the bill and then calls
 * Checkout here, which makes the lines. From there the player goes back, which starts over with
 * OpenMarket, or pays, which leads through PostTransact to CloseMarket. The cart holds the picks;
 * the objects made here only display them.
 */
#include "stock/MarketplaceUI.h"

#include <string>

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "core/UIBinding.h"
#include "platform/Format.h"
#include "stock/CheckoutItem.h"
#include "stock/InventorySystem.h"
#include "stock/MarketButton.h"
#include "stock/MarketPlace.h"

namespace {
void ShowDisplayButtons(bool state) {
    if (GameManager* hub = GameManager::instance.get(); hub && hub->uiBinding)
        hub->uiBinding->ScreenButtons(state);
}
}  // namespace

void MarketplaceUI::Clean(Transform& parent) {
    // The loop runs over a local copy, so hiding or destroying a child cannot disturb it.
    const std::vector<Transform*> children = parent.children();
    for (Transform* child : children) {
        GameObject& object = child->gameObject();
        // A destroyed child stays in the list until the frame ends, so a second Clean in the same
        // frame meets it again.
        if (object.destroyRequested()) continue;
        // Hidden now so nothing can tap or find it in the frame before it is gone.
        object.SetActive(false);
        Destroy(object);
    }
}

void MarketplaceUI::OpenMarket() {
    // Comes before the buttons are rebuilt: new ones start unselected, and a line left in the cart
    // would have no marked button to remove it.
    market->Clear();
    marketGO->SetActive(true);
    if (exitButton) exitButton->SetActive(true);
    ShowDisplayButtons(false);
    SetupMarket();
}

void MarketplaceUI::SetupMarket() {
    const int level = GameManager::instance->level;
    // Stops at the level or at the last container, whichever comes first: level 2 with five
    // containers fills 0 and 1.
    for (int t = 0; t < level && t < static_cast<int>(categoryContainers.size()); ++t) {
        Transform* container = categoryContainers[static_cast<std::size_t>(t)].get();
        if (!container) continue;
        Clean(*container);
        int k = 0;
        for (const Ref<Product>& product : inventory->GetAllProductsOfType(t, true)) {
            if (!product) continue;
            GameObject& made = Instantiate(marketButtonTemplate, container);
            buttonGrid.Place(made, k++);
            // Named after the product so a tap (or a scenario) can tell the buttons apart.
            made.name = "MarketItem" + std::to_string(t) + "_" + std::to_string(product->data.productID);
            if (auto* button = made.GetComponent<MarketButton>()) button->SetupMarketButton(*product);
        }
    }
}

void MarketplaceUI::CloseMarket() {
    if (GameManager* hub = GameManager::instance.get(); hub && hub->market) {
        hub->market->Clear();
        hub->market->ResetCalculations();
    }
    // Closed from the checkout, the next opening must not find the old bill and its pay button.
    if (itemListPanel) Clean(*itemListPanel);
    if (checkOutScreen) checkOutScreen->SetActive(false);
    // ResetCalculations clears only the cart's numbers; the texts and the pay button need their
    // own reset.
    UpdateBill(0, 0, 0, 0);
    CanProceed(false);
    ShowDisplayButtons(true);
    marketGO->SetActive(false);
}

void MarketplaceUI::Checkout() {
    AudioController::PlayEffect(SoundEffect::PanelClick);
    SetupCheckOutScreen();
}

void MarketplaceUI::SetupCheckOutScreen() {
    if (exitButton) exitButton->SetActive(false);
    checkOutScreen->SetActive(true);
    Clean(*itemListPanel);
    MarketPlace& cart = *market;
    for (std::size_t k = 0; k < cart.cart.size(); ++k) {
        Product* product = cart.cart[k].get();
        if (!product) continue;
        GameObject& made = Instantiate(checkoutItemTemplate, itemListPanel.get());
        // The cart index k serves as grid cell, name and the number handed to the line. A null
        // entry therefore leaves an empty cell instead of shifting later lines away from their
        // cart entries.
        lineGrid.Place(made, static_cast<int>(k));
        made.name = "CheckoutLine" + std::to_string(k);
        if (auto* line = made.GetComponent<CheckoutItem>())
            line->Initialize(*product, cart.amounts[k], product->price, static_cast<int>(k), cart);
    }
}

void MarketplaceUI::BackFromCheckOut() {
    AudioController::PlayEffect(SoundEffect::PanelClick);
    Clean(*itemListPanel);
    checkOutScreen->SetActive(false);
    if (exitButton) exitButton->SetActive(true);
    OpenMarket();
}

void MarketplaceUI::UpdateBill(int items, int packaging, int delivery, int total) {
    // finalCost shows the goods alone; the sum with packaging and delivery goes to grossTotal.
    if (finalCost) finalCost->text = Format::Currency0(items);
    if (packagingCost) packagingCost->text = Format::Currency0(packaging);
    if (deliveryCharges) deliveryCharges->text = Format::Currency0(delivery);
    if (grossTotal) grossTotal->text = Format::Currency0(total);
}

void MarketplaceUI::CanProceed(bool state) {
    if (proceed) proceed->SetActive(state);
}

void MarketplaceUI::PostTransact() {
    Clean(*itemListPanel);
    checkOutScreen->SetActive(false);
    // Checkout hid the exit button and CloseMarket does not bring it back, so it is restored here.
    if (exitButton) exitButton->SetActive(true);
    CloseMarket();
}
