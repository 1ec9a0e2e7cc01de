/*
 * Passes the door's opening and closing on to the hub's spawner, doing nothing while the hub or
 * spawner is absent.
 */
#include "shop/ShopManager.h"

#include "core/GameManager.h"
#include "shop/Spawner.h"

void ShopManager::OpenShop() {
    GameManager* hub = GameManager::instance.get();
    if (Spawner* spawner = hub ? hub->spawner.get() : nullptr) spawner->Ignite();
}

void ShopManager::CloseShop() {
    GameManager* hub = GameManager::instance.get();
    if (Spawner* spawner = hub ? hub->spawner.get() : nullptr) spawner->Stop();
}
