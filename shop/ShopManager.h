#pragma once
// The link from the shop door to the customer spawner: opening the shop starts the spawner's delayed
// start, closing it stops the spawner, which sends every customer away at once. One in the gameplay
// scene, held by the hub as `shopManager`; the door sign calls it.
#include "platform/GameObject.h"

class ShopManager : public Behaviour {
public:
    void OpenShop();
    void CloseShop();
};
