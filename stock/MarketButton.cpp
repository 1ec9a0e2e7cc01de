/*
 * Fills a product button and turns its clicks into cart changes. Setup must run first, since
 * Select does nothing while no product is set; from then on isSelected decides whether a click
 * adds or removes the cart line, and the mark follows it.
 */
#include "stock/MarketButton.h"

#include <string>

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "platform/Format.h"
#include "stock/MarketPlace.h"

void MarketButton::SetupMarketButton(Product& shown) {
    if (nameText) nameText->text = shown.productName;
    if (iconImage) shown.productIcon.ApplyTo(*iconImage);
    if (priceText) priceText->text = Format::Currency0(shown.price);
    if (currentAmountText) currentAmountText->text = std::to_string(shown.data.amount);
    // Without this, a second setup would leave two handlers and one click would toggle twice.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(*this, [this] { Select(); });
    product = shown;
}

void MarketButton::Select() {
    if (!product) return;
    MarketPlace& cart = *GameManager::instance->market;
    if (isSelected) {
        cart.RemoveItem(*product);
        isSelected = false;
    } else {
        cart.AddItem(*product);
        AudioController::PlayEffect(SoundEffect::ProductSelected);
        isSelected = true;
    }
    if (selected) selected->SetActive(isSelected);
}
