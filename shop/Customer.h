#pragma once
// A walk-in customer as a trading partner. At spawn it decides to buy from the shop (customerType 0)
// or to sell to it (1), picks a product of an open category and a first price (`offer`, with `rate`
// its difference from the catalogue price in percent), and walks to the counter of the product's
// category (CustomerAgent). There it shows its demand over its head and waits with patience
// 20 s times its shop level's patience in the level table (core/GameTables.h); the player serves it through
// the interaction probe, which opens a trade. Accept, Reject and Negotiate are the trade's outcomes; running
// out of patience is Reject2.
//
// Runs its patience in Update (scaled step: a paused game stops patience). When its object is
// destroyed it asks the hub's spawner to forget it, if both are still there (a scene unloading tears
// everything down in no particular order).
#include <string>

#include "core/GameTables.h"
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UI.h"
#include "player/IInteractable.h"
#include "stock/Product.h"

class CustomerAgent;
enum class SoundEffect : int;

class Customer : public Behaviour, public IInteractable {
public:
    Ref<Product> productToTrade;
    std::string customerName;
    Ref<Transform> lookAt;
    bool isReady = true;
    float rate = 0.0f;
    float offer = 0.0f;
    int customerType = 0;
    Ref<CustomerAgent> ai;
    float sellerChance = 30.0f;
    float waitCounter = 20.0f;
    bool isAngry = false;
    Ref<SpriteRenderer> productGraphics;
    Ref<Text> info;
    Ref<GameObject> headUp;
    int gender = -1;
    bool onlyOnce = false;

    void Initialize();
    void Ready();
    bool IsReady() override { return isReady; }
    std::string Info() override { return "Serve Customer"; }
    void Interact() override;
    void Accept();
    void Reject();
    void Reject2();
    void Negotiate();
    // The trade was called off before any outcome (the player backed out of the window): the customer
    // waits at its counter again, servable, with its head-up and its patience running.
    void ResumeWaiting();

    // The patience a customer starts with at a shop level (the designers' 20 s scaled by the level's
    // row of the level table).
    static float PatienceFor(float waitCounter, int level) {
        return waitCounter * LevelRulesAt(level).patience;
    }
    // How long it has waited in all (for the head-up's patience cue).
    float startingPatience() const { return startingPatience_; }
    // Served at least once (a served customer is never served again).
    bool served() const { return served_; }
    // On its way out (served, turned away or given up): it only stands where it stops.
    bool leaving() const;

    void Update() override;
    void OnDestroy() override;

private:
    void SetupCustomer(int type);
    Routine CRDismiss();
    void ShowHeadUp(bool shown);
    void PlayState(const char* state);
    static void PlaySound(SoundEffect effect);

    void SetRate();

    float startingPatience_ = 0.0f;
    bool served_ = false;
    bool decided_ = false;  // accepted or rejected: a second press changes nothing
    bool priceZeroLogged_ = false;
};
