/*
 * Matches a counter's display to the stock and opens the inventory screen on its category.
 * Activate first puts everything back to the empty look and then adds the goods, so it gives the
 * right result whatever was shown before.
 */
#include "shop/Counter.h"

#include "core/GameManager.h"
#include "stock/InventorySystem.h"
#include "stock/InventoryUI.h"

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void Counter::Interact() {
    GameManager* hub = GameManager::instance.get();
    InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr;
    if (!stock) return;
    if (auto* screen = stock->gameObject().GetComponent<InventoryUI>()) screen->OpenInventoryOf(counter_id);
}

void Counter::Activate() {
    Show(particle, false);
    Show(highlightedObjects, false);
    Show(categoryLock, false);
    for (const auto& item : relatedItems)
        Show(item, false);
    // Comes after the loop above, which has just hidden the fixture along with the goods.
    if (!relatedItems.empty()) Show(relatedItems.front(), true);

    GameManager* hub = GameManager::instance.get();
    InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr;
    // Without a stock to ask, the counter stays at its fixture alone.
    if (!stock) return;
    // The stock keeps a record of a product bought at 0 units; empty shelves must not look stocked.
    bool stocked = false;
    for (const Ref<Product>& p : stock->GetAllProductsOfTypeInInventory(counter_id))
        if (p && p->data.amount > 0) stocked = true;
    if (!stocked) return;
    for (std::size_t i = 1; i < relatedItems.size(); ++i)
        Show(relatedItems[i], true);
}
