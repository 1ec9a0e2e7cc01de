/*
 * Copies a product's current values into the slot's widgets, skipping unset ones; later changes
 * show only after another Setup.
 */
#include "stock/ProductUI.h"

#include <string>

#include "platform/Format.h"

void ProductUI::Setup(Product& product) {
    if (nameText) nameText->text = product.productName;
    if (iconImage) product.productIcon.ApplyTo(*iconImage);
    if (priceText) priceText->text = Format::Currency0(product.price);
    if (amountText) amountText->text = std::to_string(product.data.amount);
}
