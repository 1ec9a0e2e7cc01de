#include "shop/Customer.h"

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/SaveManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveTransaction.h"
#include "platform/Time.h"
#include "shop/CustomerAgent.h"
#include "shop/Spawner.h"
#include "shop/TradeManager.h"
#include "stock/InventorySystem.h"

namespace {
// Sound effects of a customer's outcome follow its gender: 0 is male; anything else, including a
// gender never set, takes the female sounds.
SoundEffect ByGender(int gender, SoundEffect male, SoundEffect female) {
    return gender == 0 ? male : female;
}
}  // namespace

void Customer::Initialize() {
    const float r = Random::Range(0.0f, 100.0f);
    customerType = r <= sellerChance ? 1 : 0;
    SetupCustomer(customerType);
    GameManager* hub = GameManager::instance.get();
    if (Product* p = productToTrade.get(); p && hub) {
        if (Transform* place = hub->GetCounterFromProduct(*p)) {
            if (ai) ai->Initialize(*place);
        } else {
            // No counter deals in its category: it would wait outside for ever, holding a place.
            Debug::LogWarning("Customer: no counter for product type " + std::to_string(p->data.productType) +
                              "; the customer does not come");
            productToTrade.reset();
        }
    }
    isReady = false;
    waitCounter = PatienceFor(waitCounter, hub ? hub->level : 1);
    startingPatience_ = waitCounter;
    ShowHeadUp(false);
}

void Customer::SetupCustomer(int type) {
    GameManager* hub = GameManager::instance.get();
    InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr;
    Product* product = stock ? stock->GetRandomItem() : nullptr;
    productToTrade = product;
    if (!product) return;  // logged by the stock; the spawner sends this customer away at once
    if (SpriteRenderer* icon = productGraphics.get()) {
        icon->sprite = product->productIcon.SpriteName();
        icon->color = product->productIcon.body;
    }
    const int price = product->price;
    int a = 0;
    const char* label = nullptr;
    if (type == 1) {
        a = Random::Range(-price, price + 1);
        label = "Wanna Sell: ";
    } else if (type == 0) {
        a = Random::Range(-(price / 4), price + 1);
        label = "Wanna Buy: ";
    } else {
        return;
    }
    offer = static_cast<float>(price + a);
    SetRate();
    if (Text* t = info.get()) t->text = label;
}

void Customer::Ready() {
    // A customer that has been served, turned away or has given up only stands where it stopped on
    // its way out: it is never served (or paid) a second time.
    if (leaving()) return;
    isReady = true;
    if (CustomerAgent* agent = ai.get()) agent->StandStill(true);
    if (!onlyOnce) {
        PlaySound(SoundEffect::CustomerReady);
        onlyOnce = true;
    }
    ShowHeadUp(true);
}

void Customer::Update() {
    if (!isReady || isAngry) return;
    waitCounter -= Time::deltaTime();
    if (waitCounter <= 0.0f) {
        isReady = false;
        isAngry = true;
        Reject2();
    }
}

void Customer::Interact() {
    // The probe's caption can be a few frames old: a customer no longer waiting is not served.
    if (!isReady || isAngry) return;
    GameManager* hub = GameManager::instance.get();
    TradeManager* trade = hub ? hub->tradeManager.get() : nullptr;
    // A trade that cannot start (another is under way) leaves the customer waiting, still servable.
    if (!trade || !trade->Trade(*this)) return;
    isReady = false;
    served_ = true;
    ShowHeadUp(false);
}

void Customer::SetRate() {
    const Product* product = productToTrade.get();
    const int price = product ? product->price : 0;
    if (price != 0) {
        rate = (offer - static_cast<float>(price)) / static_cast<float>(price) * 100.0f;
        return;
    }
    // A free product would make the rate 0/0: it counts as no difference. Said once per customer, not at
    // every new price.
    rate = 0.0f;
    if (!priceZeroLogged_) {
        priceZeroLogged_ = true;
        Debug::Log("Customer: " + (product ? product->productName : std::string("a product")) +
                   " has a price of 0; its rate counts as 0");
    }
}

void Customer::Accept() {
    // Two fingers or a second binding on the same decision: the trade is paid once.
    if (decided_) return;
    decided_ = true;
    GameManager* hub = GameManager::instance.get();
    Product* product = productToTrade.get();
    SaveManager* wallet = hub ? hub->saveManager.get() : nullptr;
    InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr;
    served_ = true;
    {
        // The cash, the experience and the stock of one trade reach the disk as one commit.
        SaveTransaction together;
        if (customerType == 0) {
            if (wallet) wallet->AddCash(static_cast<int>(offer));
            if (hub) hub->AddXp(50);
            if (stock && product) stock->Remove(*product);
        } else if (customerType == 1) {
            if (wallet) wallet->AddCash(-static_cast<int>(offer));
            if (stock && product) stock->Add(*product, 1);
        }
        if (stock) stock->SavePaidChange();
    }
    if (customerType == 0 || customerType == 1) StartCoroutine(CRDismiss());
    PlaySound(ByGender(gender, SoundEffect::TradeAcceptedMale, SoundEffect::TradeAcceptedFemale));
}

Routine Customer::CRDismiss() {
    ShowHeadUp(false);
    PlayState("Thank");
    if (CustomerAgent* agent = ai.get()) agent->Leave();
    co_await WaitSeconds{2.0f};
    if (GameManager* hub = GameManager::instance.get())
        if (LevelManager* targets = hub->levelManager.get()) targets->TradeHappened();
}

void Customer::Reject() {
    if (decided_) return;
    decided_ = true;
    served_ = true;
    ShowHeadUp(false);
    PlayState("Angry");
    if (CustomerAgent* agent = ai.get()) agent->Leave();
    if (GameManager* hub = GameManager::instance.get()) hub->XpLoss(20);
    PlaySound(ByGender(gender, SoundEffect::CustomerAngryMale, SoundEffect::CustomerAngryFemale));
}

void Customer::Reject2() {
    ShowHeadUp(false);
    PlayState("Insult");
    if (CustomerAgent* agent = ai.get()) agent->Leave();
    PlaySound(ByGender(gender, SoundEffect::CustomerInsultedMale, SoundEffect::CustomerInsultedFemale));
}

void Customer::Negotiate() {
    Product* product = productToTrade.get();
    if (!product) return;
    const int price = product->price;
    int a = 0;
    if (customerType == 1) {
        a = price > 0 ? Random::Range(-price, 0) : 0;
    } else if (customerType == 0) {
        a = Random::Range(price / 4, price + 1);
    } else {
        return;
    }
    offer = static_cast<float>(price + a);
    SetRate();
    if (GameManager* hub = GameManager::instance.get())
        if (TradeManager* trade = hub->tradeManager.get()) trade->NegotiateCurrentCustomer();
}

void Customer::ResumeWaiting() {
    if (decided_ || isAngry) return;
    served_ = false;
    isReady = true;
    ShowHeadUp(true);
}

bool Customer::leaving() const {
    const CustomerAgent* agent = ai.get();
    return served_ || isAngry || (agent && agent->leaving());
}

void Customer::OnDestroy() {
    GameManager* hub = GameManager::instance.get();
    if (!hub) return;
    if (Spawner* spawner = hub->spawner.get()) spawner->RemoveCustomer(gameObject());
}

void Customer::ShowHeadUp(bool shown) {
    if (GameObject* h = headUp.get()) h->SetActive(shown);
}

void Customer::PlayState(const char* state) {
    if (CustomerAgent* agent = ai.get()) agent->PlayState(state);
}

void Customer::PlaySound(SoundEffect effect) {
    AudioController::PlayEffect(effect);
}
