/*
 * Keeps the cart and its unit counts as two parallel lists, derives the bill from them and turns a
 * paid bill into stock. Every change to a count goes through Calculate, which stores the totals
 * and pushes them to the screen. Transact charges the stored total rather than working it out
 * again, so Calculate must have run since the cart last changed. Checkout lines refer to the cart
 * by position, so removing a cart line while they are shown would make their ids point at the
 * wrong products.
 */
#include "stock/MarketPlace.h"

#include <algorithm>
#include <climits>

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "platform/Log.h"
#include "platform/SaveTransaction.h"
#include "stock/CheckoutItem.h"
#include "stock/InventorySystem.h"
#include "stock/MarketplaceUI.h"

namespace {
// A bill beyond the 32-bit range stays at its end instead of wrapping to a price the player could pay.
int Clamped(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}
}  // namespace

void MarketPlace::Start() {
    if (checkOutButton) checkOutButton->SetActive(false);
}

void MarketPlace::ShowCheckOutButton() {
    if (checkOutButton) checkOutButton->SetActive(CanContinue());
}

void MarketPlace::AddItem(Product& product) {
    cart.emplace_back(product);
    amounts.push_back(1);
    ShowCheckOutButton();
}

void MarketPlace::RemoveItem(Product& product) {
    // Matches by product identity rather than by pointer, and erases the same index from both
    // lists so that counts stay with their products.
    for (std::size_t k = 0; k < cart.size(); ++k) {
        if (cart[k] && cart[k]->data.SameProduct(product.data)) {
            cart.erase(cart.begin() + static_cast<std::ptrdiff_t>(k));
            amounts.erase(amounts.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }
    ShowCheckOutButton();
}

void MarketPlace::CheckOut() {
    Calculate();
    if (checkOutButton) checkOutButton->SetActive(false);
    if (ui) ui->Checkout();
}

void MarketPlace::Calculate() {
    long long items = 0, packaging = 0, delivery = 0;
    for (std::size_t k = 0; k < cart.size(); ++k) {
        if (!cart[k]) continue;
        const long long p = cart[k]->price;
        const long long n = amounts[k];
        items += n * p;
        // The division comes first, so only whole 25s of the unit price count: 3 units at 60 give
        // 3 * 2 = 6, not 180 / 25 = 7. With delivery the total is 180 + 6 + 6 = 192.
        packaging += n * (p / 25);
        delivery += n * (p / 25);
    }
    costOfItems = Clamped(items);
    packagingCost = Clamped(packaging);
    deliveryCharges = Clamped(delivery);
    // Summed from the 64-bit values, since adding the clamped figures could overflow an int.
    grossTotal = Clamped(items + packaging + delivery);
    if (ui) {
        ui->UpdateBill(costOfItems, packagingCost, deliveryCharges, grossTotal);
        ui->CanProceed(grossTotal > 0);
    }
}

void MarketPlace::IncreaseAmount(CheckoutItem& item) {
    // A line that was never initialized still has id -1 and is ignored here.
    if (item.id < 0 || static_cast<std::size_t>(item.id) >= cart.size()) return;
    const std::size_t k = static_cast<std::size_t>(item.id);
    amounts[k] = Clamped(static_cast<long long>(amounts[k]) + 1);
    if (cart[k]) item.UpdateVisuals(amounts[k], Clamped(static_cast<long long>(amounts[k]) * cart[k]->price));
    Calculate();
}

void MarketPlace::DecreaseAmount(CheckoutItem& item) {
    if (item.id >= 0 && static_cast<std::size_t>(item.id) < cart.size()) {
        const std::size_t k = static_cast<std::size_t>(item.id);
        if (amounts[k] > 0) {
            amounts[k] -= 1;
            if (cart[k])
                item.UpdateVisuals(amounts[k], Clamped(static_cast<long long>(amounts[k]) * cart[k]->price));
        }
    }
    Calculate();
}

void MarketPlace::Transact() {
    SaveManager& wallet = *GameManager::instance->saveManager;
    if (!wallet.HasEnoughCash(grossTotal)) {
        Debug::Log("Not enough Cash");
        return;
    }
    {
        // The payment and the goods reach the disk as one commit: a kill keeps both or neither.
        SaveTransaction together;
        wallet.AddCash(-grossTotal);
        for (std::size_t k = 0; k < cart.size(); ++k)
            if (cart[k]) inventory->Add(*cart[k], amounts[k]);
        // Must run while the transaction is still open, so that the stock joins the payment's
        // commit.
        inventory->SavePaidChange();
    }
    if (ui) ui->PostTransact();
    AudioController::PlayEffect(SoundEffect::MarketPaid);
}

void MarketPlace::Clear() {
    cart.clear();
    amounts.clear();
    // An empty cart has nothing to check out, also when the market opens again after closing with a
    // product picked.
    ShowCheckOutButton();
}

void MarketPlace::ResetCalculations() {
    costOfItems = packagingCost = deliveryCharges = grossTotal = 0;
}
