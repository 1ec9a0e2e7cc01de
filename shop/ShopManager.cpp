#include "shop/ShopManager.h"

#include "core/GameManager.h"

// The customer spawner joins the hub as `spawner` with the walk-in customers; until then the shop opens
// and closes with nobody to let in or send away.
//   OpenShop:  spawner->StartCoroutine(spawner->CRDelayInStart());
//   CloseShop: spawner->Stop();
void ShopManager::OpenShop() {}

void ShopManager::CloseShop() {}
