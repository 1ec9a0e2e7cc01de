/*
 * Interact and Toggle both go through Apply, which tells the shop manager first, then swings the
 * leaves, then notifies listeners; only Interact starts the cooldown.
 */
#include "shop/ShopDoor.h"

#include "core/GameManager.h"
#include "shop/PhysicalDoor.h"
#include "shop/ShopManager.h"

void ShopDoor::Interact() {
    Apply(!isOpened);
    StartCoroutine(Cooldown());
}

void ShopDoor::Toggle(bool state) {
    Apply(state);
}

void ShopDoor::Apply(bool state) {
    GameManager* hub = GameManager::instance.get();
    // Without a hub or shop manager the sign still flips and the leaves still swing.
    ShopManager* shop = hub ? hub->shopManager.get() : nullptr;
    if (state) {
        if (shop) shop->OpenShop();
        isOpened = true;
        if (PhysicalDoor* d = door.get()) d->Open();
    } else {
        if (shop) shop->CloseShop();
        isOpened = false;
        if (PhysicalDoor* d = door.get()) d->Close();
    }
    onToggled.Invoke(isOpened);
}

Routine ShopDoor::Cooldown() {
    isReady = false;
    co_await WaitSeconds{cooldown};
    isReady = true;
}
