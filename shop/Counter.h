#pragma once
// A product counter of the shop: where customers of its category stand (placeToStand, whose rotation is
// their facing while they wait), the display of that category's goods, and an interactable that opens
// the inventory screen on its category. One per category; the hub keeps them in `counters`, indexed by
// category (counter_id equals the index), shows and activates those below the shop level and hides the
// rest, and activates the shown ones again after every change of product stock.
//
// relatedItems: entry 0 is the counter's own fixture, always shown while it is active; entries 1
// onward are the goods on display, shown only while the category has at least one unit in stock.
// categoryLock and highlightedObjects mark a locked category; they live outside the counter's object,
// so hiding a locked counter leaves them in place, and activating the counter hides them.
//
// The counter's collider sits on the counter's own object, which the interaction probe reports.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "player/IInteractable.h"

class Counter : public Behaviour, public IInteractable {
public:
    Ref<Transform> placeToStand;
    std::string info;  // the category's display name, for the prompt
    int counter_id = 0;
    std::vector<Ref<GameObject>> relatedItems;
    Ref<GameObject> particle;
    Ref<GameObject> categoryLock;
    Ref<GameObject> highlightedObjects;

    // Opens the inventory screen (the behaviour beside the stock) on this counter's category.
    void Interact() override;
    bool IsReady() override { return true; }
    std::string Info() override { return "Show " + info + " inventory"; }

    // Refreshes the display from the stock: Empty (fixture only) or Stocked (every entry).
    void Activate();
};
