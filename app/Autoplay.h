#pragma once
// The autoplay player: a tool that plays the whole game as a person would, for long runs, soak tests
// and checks. It acts only through the input the scenario's acting commands use (the walk stick, the
// view, the interaction button, pointer taps on what the screen shows) and never calls a behaviour;
// it only reads the scene (positions, texts, what is shown, the preferences) to decide. Its choices
// come from a random stream of its own, so the game's draws are the game's, and the same seed on the
// same game plays the same game again.
//
// A small decision loop, one goal at a time, each with its own time limit: answer the consent
// question, wait out or skip the fly-over, play or skip the tutorial, serve the car at the bay (now
// and then with a wrong fuel), serve waiting customers (accept; reject when it must or now and then;
// haggle now and then; let one run out of patience now and then), restock sold-out products, buy fuel
// under 20 litres, refill energy, pick litter and empty the bin, scrub a dirty panel, open and close
// the shop, close the level-unlocked screen and the advert cards and panels, quit to the menu and play
// again. A goal that fails (blocked, timed out, the thing gone) is dropped for another.
//
// While it plays, PlayChecks (app/AutoplayChecks.h) checks the game's rules after every frame.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/Ref.h"

class AdScreen;
class Customer;
class GameObject;
class PlayChecks;
class Runtime;
class ScenarioSession;

// The advert provider's screen in `runtime`, or null while there is none. The hook for the advert
// layer: until it is connected this answers null, and the player never sees an advert card (it still
// closes the in-house panel "Big" and counts it). Connected, it returns the provider's AdScreen
// (platform/ads/AdScreen.h), whose CloseCard the player presses (Autoplay::CloseAdvertCard).
AdScreen* AutoplayAdScreen(Runtime& runtime);

struct AutoplaySettings {
    std::uint64_t seed = 0;  // the player's own choices
    // The command that plays the same game again, for a failed check's line.
    std::string reproduce;
    // Each goal's step and each failed one as a line on stderr (ROADSTOP_AUTOPLAY_TRACE set).
    bool trace = false;
    // The advert provider's screen while one is present, else null (the program and the scenario
    // command pass AutoplayAdScreen). With one, the player closes every full-screen card once it can
    // be closed, counts the adverts shown and now and then watches a rewarded advert from the store.
    std::function<AdScreen*()> adScreen;
};

struct AutoplayTally {
    int cars = 0;       // cars settled at the pump
    int customers = 0;  // trades accepted
    int adverts = 0;    // advert cards and in-house panels shown
};

class Autoplay {
public:
    Autoplay(ScenarioSession& session, AutoplaySettings settings);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Plays on for up to `seconds` of game time, or until `done` holds (asked after every frame);
    // returns whether it held. A broken rule of the game throws a ScenarioError of one line.
    bool Play(double seconds, const std::function<bool()>& done = {});

    // One line: "autoplay: game 600.00 s, cars 9, customers 14, shop level 2, cash 1523, gold 8,
    // stock 93 units, adverts 0".
    std::string Summary() const;
    const AutoplayTally& tally() const { return tally_; }

    // Closes the advert card on screen through the provider's close button, when there is one and it
    // can be closed now; true when it did. The advert layer's hook (see AutoplaySettings::adScreen).
    bool CloseAdvertCard();
    // The advert provider's screen, when adverts are on; whether a full-screen card is up on it.
    AdScreen* Adverts() const;
    bool CardUp() const;

private:
    struct Stop;
    void Tick();
    void Gameplay();
    bool ClosePanels();
    bool Tutorial();
    bool ServeCar();
    bool ServeCustomer();
    bool BuyFuel(const void* neededFuel = nullptr);
    bool Restock();
    bool RefillEnergy();
    bool LitterChore();
    bool ScrubPanel();
    bool ToggleShop(bool open);
    bool QuitAndReplay();
    bool VisitStore();
    void Trade();
    void Idle();

    // Acting.
    bool Tap(const std::string& name);
    bool Shown(const std::string& name);
    std::string TextOf(const std::string& name);
    void Wait(double seconds);
    bool WaitFor(double seconds, const std::function<bool()>& until);
    void WalkTo(const GameObject& target, float arrive);
    void Interact(GameObject& target);
    bool TryInteract(GameObject& target);
    bool InShop() const;
    bool Chance(double p);

    ScenarioSession& s_;
    AutoplaySettings settings_;
    std::unique_ptr<PlayChecks> checks_;
    std::mt19937_64 rng_;
    AutoplayTally tally_;
    double stopAt_ = 0.0;
    std::function<bool()> done_;
    bool rewardedDecided_ = false;  // for the rewarded card on screen: watched to its end or not
    bool watchRewarded_ = false;
    bool atCard_ = false;  // the loop is waiting out or closing a card
    bool cardShown_ = false;
    int tracedLevel_ = -1;
    std::chrono::steady_clock::time_point began_;
    bool bigShown_ = false;
    double nextQuit_ = 0.0;
    double nextScrub_ = 0.0;
    double nextStore_ = 0.0;
    double nextShopToggle_ = 0.0;
    double shopClosedUntil_ = 0.0;
    double restockAfter_ = 0.0;
    double fuelAfter_ = 0.0;
    double tutorialSince_ = -1.0;
    bool skipTutorial_ = false;
    Ref<Customer> ignored_;  // the customer left to run out of patience
};
