#pragma once
// The inventory screen: what the shop holds, one category at a time, with a tab per category. A
// closed category shows the notice "Finish level <t> first!" instead of slots. Sits on the stock's
// object (counters find it there). Opened by a display button (category 0) or a counter (its own
// category); the tabs call ShowProductsOfType. Slots are rebuilt on every showing; the screen does
// not slow game time. Main thread only.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"
#include "platform/ui/UI.h"
#include "stock/GridPlacement.h"

class InventorySystem;

class InventoryUI : public Behaviour {
public:
    Ref<InventorySystem> inventory;
    Template productInventroySlot;  // carries a ProductUI
    Ref<Transform> itemArea;
    Ref<GameObject> toBeUnlocked;
    Ref<Text> levelToBeUnlocked;
    Ref<GameObject> inventoryGO;
    std::vector<Ref<GameObject>> activeButtons;  // the tab highlight of each category
    GridPlacement slotGrid;

    void OpenInventory();
    void OpenInventoryOf(int category);
    void ShowProductsOfType(int category);
    void CloseInventory();
    // Removes every slot and hides the notice.
    void Clean();
};
