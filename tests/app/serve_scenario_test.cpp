// A trade played end to end by the scenario runner on the gameplay scene: the player opens the shop,
// serves the customer waiting at the first counter, haggles once and accepts; 2 s later the level
// target counts the trade and energy is used. The scene's own customers are not brought here: one
// customer is placed at the counter by the test's scene, as the spawner would leave it on arrival.
#include <gtest/gtest.h>

#include "app/Scenario.h"
#include "core/GameManager.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "shop/Customer.h"
#include "stock/InventorySystem.h"

namespace {

// Puts its customer at the first counter as a buyer of a Cola can (price 3) offering 4, and lets it
// arrive there.
class WaitingAtFirstCounter : public Behaviour {
public:
    void Start() override {
        Customer* c = gameObject().GetComponent<Customer>();
        const InventorySystem* stock = GameManager::instance->inventorySystem.get();
        for (const auto& p : stock->products)
            if (p->data.productType == 0 && p->data.productID == 2) c->productToTrade = *p;
        GameObject* stand = gameObject().scene()->FindAny("Counter0Stand");
        transform().SetPosition(stand->transform().position());
        transform().SetRotation(stand->transform().rotation());
        c->customerType = 0;
        c->customerName = "Ada";
        c->gender = 1;
        c->offer = 4.0f;
        c->rate = (4.0f - 3.0f) / 3.0f * 100.0f;
        c->waitCounter = 200.0f;
        c->Ready();
    }
};

void GameplayWithACustomer(Scene& scene) {
    BuildGameplayScene(scene);
    GameObject& o = scene.CreateObject("Customer 1");
    BoxCollider& body = o.AddComponent<BoxCollider>();
    body.center = {0.0f, 0.9f, 0.0f};
    body.size = {0.6f, 1.8f, 0.5f};
    Customer& c = o.AddComponent<Customer>();
    c.headUp = scene.CreateObject("HeadUp", &o.transform());
    o.AddComponent<WaitingAtFirstCounter>();
}

void RegisterScenes(Runtime& rt) {
    RegisterGameScenes(rt);
    rt.RegisterScene("Gameplay", GameplayWithACustomer);
}

constexpr const char* kServe = R"(
locale en_US
prefs FIRST_TIME 1
prefs C_LEVEL 1
prefs C_CASH 500
prefs C_GOLD 10
start Gameplay
frames 1
click SkipCutSceneButton
frames 1
expect shot FirstPersonShot
interact ShopDoorSign
walk-to ShopWalkway
walk-to Counter2Stand
serve Counter0
expect active Controls false
expect active "Customer 1/HeadUp" false
expect shot TradeFocusCamera
wait 2.1
expect active TradeWindow false
wait 0.1
expect active TradeWindow true
expect text BuyerCustomerName "Ada"
expect text BuyerProductName "Cola 330ml Can"
expect text BuyerWorth "Cost: $3"
expect text BuyerPrice "$4"
expect text BuyerPercent "[+33%]"
expect colour BuyerPercent green
expect active BuyerAcceptButton true
expect active BuyerNegotiateButton true
expect active BuyerBigRejectButton false
expect active TradeWindow/Seller false
click BuyerNegotiateButton
expect prefs C_GOLD 8
expect text GoldText "8"
expect active BuyerNegotiateButton false
# The new offer is drawn afresh: a buying customer now offers the price plus 0 to 3 (a quarter of 3 to 3).
expect number BuyerPrice 3 6
click BuyerAcceptButton
expect active TradeWindow false
expect stock 0 2 5
expect number CashText 503 506
expect prefs currentxp 50
expect shot TradeFocusCamera
expect text TargetText "0/6"
wait 1.9
expect active Controls false
expect text TargetText "0/6"
wait 0.2
expect text TargetText "1/6"
expect text EnergyText "28/30"
expect active Controls true
expect shot FirstPersonShot
)";

TEST(ServeScenario, AServedCustomerIsPaidAndCountedTwoSecondsLater) {
    ScenarioOptions options;
    options.fileName = "serve.scn";
    const ScenarioResult result = RunScenario(kServe, options, RegisterScenes);
    EXPECT_EQ(result.exitCode, 0) << result.message;
    Prefs::Reset();
}

}  // namespace
