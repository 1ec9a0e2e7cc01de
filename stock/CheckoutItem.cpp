/*
 * Fills one checkout row from the figures it is given and forwards plus and minus presses to the
 * cart, passing itself along. It works out no amounts of its own, and widgets that are not set are
 * skipped.
 */
#include "stock/CheckoutItem.h"

#include <string>

#include "stock/MarketPlace.h"

void CheckoutItem::Initialize(Product& product, int units, int lineTotal, int lineIndex, MarketPlace& cart) {
    if (iconImage) product.productIcon.ApplyTo(*iconImage);
    if (nameText) nameText->text = product.productName;
    UpdateVisuals(units, lineTotal);
    marketplace = cart;
    id = lineIndex;
}

void CheckoutItem::Increase() {
    if (marketplace) marketplace->IncreaseAmount(*this);
}

void CheckoutItem::Decrease() {
    if (marketplace) marketplace->DecreaseAmount(*this);
}

void CheckoutItem::UpdateVisuals(int units, int lineTotal) {
    if (amounts) amounts->text = std::to_string(units);
    if (totalCosts) totalCosts->text = std::to_string(lineTotal);
}
