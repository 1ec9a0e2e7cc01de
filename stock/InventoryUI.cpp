/*
 * Shows one category of the stock at a time. Opening hides the display buttons, activates the
 * panel object and then builds the category; closing brings the buttons back and leaves the slots
 * alone until the next showing clears them. Each showing asks the stock for its records again, so
 * a stock change appears once a category is shown anew. The hub's level decides between slots and
 * the notice.
 */
#include "stock/InventoryUI.h"

#include <string>

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "core/UIBinding.h"
#include "stock/InventorySystem.h"
#include "stock/MarketplaceUI.h"
#include "stock/ProductUI.h"

namespace {
void ShowDisplayButtons(bool state) {
    if (GameManager* hub = GameManager::instance.get(); hub && hub->uiBinding)
        hub->uiBinding->ScreenButtons(state);
}
}  // namespace

void InventoryUI::OpenInventory() {
    OpenInventoryOf(0);
}

void InventoryUI::OpenInventoryOf(int category) {
    ShowDisplayButtons(false);
    inventoryGO->SetActive(true);
    ShowProductsOfType(category);
}

void InventoryUI::Clean() {
    if (itemArea) MarketplaceUI::Clean(*itemArea);
    if (toBeUnlocked) toBeUnlocked->SetActive(false);
}

void InventoryUI::ShowProductsOfType(int category) {
    Clean();
    // Categories count from 0 and levels from 1: level 3 opens 0, 1 and 2, while category 3 gives
    // 3 > 2 and the notice.
    if (category > GameManager::instance->level - 1) {
        if (toBeUnlocked) toBeUnlocked->SetActive(true);
        if (levelToBeUnlocked)
            levelToBeUnlocked->text = "Finish level " + std::to_string(category) + " first!";
    } else {
        int k = 0;
        for (const Ref<Product>& product : inventory->GetAllProductsOfTypeInInventory(category)) {
            if (!product) continue;
            GameObject& made = Instantiate(productInventroySlot, itemArea.get());
            // k moves on only for a placed slot, so a skipped null product leaves no gap.
            slotGrid.Place(made, k++);
            made.name =
                "InventorySlot" + std::to_string(category) + "_" + std::to_string(product->data.productID);
            if (auto* slot = made.GetComponent<ProductUI>()) slot->Setup(*product);
        }
    }
    // A closed category lights its tab too; one outside the list lights none.
    for (auto& tab : activeButtons)
        if (tab) tab->SetActive(false);
    if (category >= 0 && category < static_cast<int>(activeButtons.size()) &&
        activeButtons[static_cast<std::size_t>(category)])
        activeButtons[static_cast<std::size_t>(category)]->SetActive(true);
}

void InventoryUI::CloseInventory() {
    AudioController::PlayEffect(SoundEffect::PanelClick);
    ShowDisplayButtons(true);
    inventoryGO->SetActive(false);
}
