#include "app/Autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/AutoplayChecks.h"
#include "app/PlayerCommands.h"
#include "app/PointerCommands.h"
#include "app/ScenarioSession.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/OpenTank.h"
#include "forecourt/PickObjects.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/AdService.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UI.h"
#include "shop/Customer.h"
#include "shop/CustomerAgent.h"
#include "stock/InventorySystem.h"

// Thrown from the after-frame hook to end a play: the time is up, `done` holds, or a check failed.
// Not a ScenarioError, so no goal mistakes it for its own failure.
struct Autoplay::Stop {
    bool reached = false;
    std::string failure;  // set: a check failed with this line
};

namespace {

constexpr const char* kCommand = "autoplay";
constexpr double kWalkSeconds = 40.0;    // a walk gives up after this much game time
constexpr float kCornerReached = 0.35f;  // a path corner this close is passed
constexpr float kInteractFrom = 1.3f;    // where a walk to something to use stops
constexpr int kLowFuel = 20;
constexpr int kFuelOrderTens = 5;  // litres ordered: five steps of ten
constexpr int kEnergyPrice = 200;
constexpr int kRestockReserve = 900;  // cash kept back from a restock, for fuel and energy

struct Fuel {
    const char* display;  // the car's wish and the pump's button caption
    const char* key;      // the preference holding its litres
    const char* button;   // the pump panel's button
    const char* order;    // the fuel order panel's prefix
};
constexpr std::array kFuels = {Fuel{"Normal", "normal", "NormalButton", "Normal"},
                               Fuel{"High Octane", "highoctane", "HighOctaneButton", "HighOctane"},
                               Fuel{"Diesel", "diesel", "DieselButton", "Diesel"}};

float Flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

GameObject* Body() {
    return GameObject::FindWithTag("player");
}

// The whole number at the start of a text ("28/30" reads 28), or none.
std::optional<long long> LeadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-'))
        ++i;
    if (i == text.size()) return std::nullopt;
    bool negative = text[i] == '-';
    if (negative) ++i;
    long long v = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        v = v * 10 + (c - '0');
        any = true;
    }
    if (!any) return std::nullopt;
    return negative ? -v : v;
}

template <class T>
std::vector<T*> Each(Runtime& rt) {
    std::vector<T*> found;
    for (const auto& o : rt.activeScene().objects())
        if (!o->destroyRequested() && o->activeInHierarchy())
            if (T* t = o->GetComponent<T>()) found.push_back(t);
    return found;
}

}  // namespace

AdScreen* AutoplayAdScreen(Runtime& runtime) {
    return &runtime.Get<AdService>().adScreen();
}

Autoplay::Autoplay(ScenarioSession& session, AutoplaySettings settings)
    : s_(session),
      settings_(std::move(settings)),
      checks_(std::make_unique<PlayChecks>(settings_.reproduce)),
      rng_(settings_.seed) {}

Autoplay::~Autoplay() {
    s_.afterFrame = nullptr;
}

bool Autoplay::Chance(double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p;
}

bool Autoplay::Play(double seconds, const std::function<bool()>& done) {
    Runtime& rt = s_.game(kCommand);
    stopAt_ = rt.time + seconds;
    began_ = std::chrono::steady_clock::now();
    done_ = done;
    if (done_ && done_()) return true;
    s_.afterFrame = [this] {
        Runtime* r = s_.runtime();
        try {
            checks_->AfterFrame(*r);
        } catch (const ScenarioError& e) {
            throw Stop{false, e.what()};
        }
        if (AdScreen* ads = Adverts()) {
            const bool card = ads->screen().card != AdCard::None;
            if (card && !cardShown_) ++tally_.adverts;
            cardShown_ = card;
            // The game stands still under a card (no game time, no frames counted): whatever the player
            // was doing gives way, and the loop deals with the card.
            if (card && !atCard_) throw ScenarioError("autoplay: an advert card came up");
        }
        if (settings_.trace) {
            const int level = Prefs::GetInt(PrefKey::kLevel, 0);
            if (level != tracedLevel_)
                fmt::print(stderr, "{:.1f} shop level {} ({:.2f} s of wall time)\n", r->time, level,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count());
            tracedLevel_ = level;
        }
        if (done_ && done_()) throw Stop{true, {}};
        if (r->time >= stopAt_) throw Stop{false, {}};
    };
    auto settle = [this] {
        s_.afterFrame = nullptr;
        if (Runtime* r = s_.runtime()) {
            r->input.axes[InputAxis::Vertical] = 0.0f;
            r->input.axes[InputAxis::Horizontal] = 0.0f;
            r->input.pointerHeld = false;
        }
        s_.pointer.held = false;
    };
    try {
        while (true)
            Tick();
    } catch (const Stop& stop) {
        settle();
        if (!stop.failure.empty()) throw ScenarioError(stop.failure + " (" + Summary() + ")");
        return stop.reached;
    } catch (...) {
        settle();
        throw;
    }
}

std::string Autoplay::Summary() const {
    long long units = 0;
    const GameManager* hub = GameManager::instance.get();
    if (const InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr)
        for (const ProductData& r : stock->inventory)
            units += r.amount;
    Runtime* rt = s_.runtime();
    return fmt::format(
        "autoplay: game {:.2f} s, cars {}, customers {}, shop level {}, cash {}, gold {}, stock {} units, "
        "adverts {}",
        rt ? rt->time : 0.0, tally_.cars, tally_.customers, Prefs::GetInt(PrefKey::kLevel, 0),
        Prefs::GetInt(PrefKey::kCash, 0), Prefs::GetInt(PrefKey::kGold, 0), units, tally_.adverts);
}

AdScreen* Autoplay::Adverts() const {
    return settings_.adScreen ? settings_.adScreen() : nullptr;
}

bool Autoplay::CardUp() const {
    const AdScreen* ads = Adverts();
    return ads && ads->screen().card != AdCard::None;
}

bool Autoplay::CloseAdvertCard() {
    AdScreen* ads = Adverts();
    if (!ads || ads->screen().card == AdCard::None || !ads->screen().closable) return false;
    // A rewarded advert is mostly watched to its end, now and then closed early.
    if (ads->screen().card == AdCard::Rewarded) {
        if (!rewardedDecided_) {
            watchRewarded_ = Chance(0.75);
            rewardedDecided_ = true;
        }
        if (watchRewarded_ && ads->screen().secondsLeft > 0.0) return false;
    }
    rewardedDecided_ = false;
    ads->CloseCard();
    s_.RunFrames(kCommand, 1);
    return true;
}

// ---------------------------------------------------------------- acting

bool Autoplay::Shown(const std::string& name) {
    try {
        const GameObject* o = s_.FindUnique(name);
        return o && o->activeInHierarchy();
    } catch (const ScenarioError&) {
        return false;
    }
}

std::string Autoplay::TextOf(const std::string& name) {
    try {
        const GameObject* o = s_.FindUnique(name);
        const Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : std::string();
    } catch (const ScenarioError&) {
        return {};
    }
}

// A tap on a shown, usable button, as a finger gives it (it lands on whatever is on top there).
bool Autoplay::Tap(const std::string& name) {
    const GameObject* o = nullptr;
    try {
        o = s_.FindUnique(name);
    } catch (const ScenarioError&) {
        return false;
    }
    if (!o || !o->activeInHierarchy()) return false;
    if (const Button* b = o->GetComponent<Button>(); b && !b->interactable) return false;
    if (settings_.trace) fmt::print(stderr, "{:.1f} tap {}\n", s_.runtime()->time, name);
    const std::string command = "autoplay tap " + name;
    if (s_.pointer.held) PointerReleaseAs(s_, command);
    PointerPressAs(s_, command, name);
    PointerReleaseAs(s_, command);
    return true;
}

void Autoplay::Wait(double seconds) {
    s_.RunFrames(kCommand, std::max(1LL, static_cast<long long>(std::ceil(seconds / s_.dt))));
}

bool Autoplay::WaitFor(double seconds, const std::function<bool()>& until) {
    const long long frames = std::max(1LL, static_cast<long long>(std::ceil(seconds / s_.dt)));
    for (long long i = 0; i < frames; ++i) {
        if (until()) return true;
        s_.RunFrames(kCommand, 1);
    }
    return until();
}

// Walks the body with the walk stick along the navigation mesh's path to `target`, turning toward
// each corner as `walk-to` turns it; a blocked walk steps aside and plans again, then gives up.
void Autoplay::WalkTo(const GameObject& targetObject, float arrive) {
    Ref<GameObject> target(const_cast<GameObject&>(targetObject));
    const std::string name = targetObject.name;
    GameObject* bodyObject = Body();
    if (!bodyObject) throw ScenarioError("autoplay: no player to walk");
    Ref<GameObject> body(*bodyObject);
    Runtime& rt = s_.game(kCommand);
    const long long frameLimit = static_cast<long long>(kWalkSeconds / s_.dt) * 2;
    const long long firstFrame = rt.frameCount;
    const double end = rt.time + kWalkSeconds;
    glm::vec3 last = body->transform().position();
    double movedAt = rt.time;
    int blocked = 0;
    std::vector<glm::vec3> corners;
    long long plannedAt = -1000;
    auto stopWalking = [&rt] {
        rt.input.axes[InputAxis::Vertical] = 0.0f;
        rt.input.axes[InputAxis::Horizontal] = 0.0f;
    };
    while (true) {
        if (!target || !body) {
            stopWalking();
            throw ScenarioError("autoplay: " + name + " went away on the way");
        }
        const glm::vec3 goal = AimPoint(*target);
        const glm::vec3 at = body->transform().position();
        if (Flat(at, goal) <= arrive) break;
        if (rt.time > end || rt.frameCount - firstFrame > frameLimit || blocked > 8) {
            stopWalking();
            throw ScenarioError(
                fmt::format("autoplay: blocked on the way to {}, {:.1f} away at ({:.1f}, {:.1f}, {:.1f})",
                            name, Flat(at, goal), at.x, at.y, at.z));
        }
        if (rt.frameCount - plannedAt >= 15) {
            plannedAt = rt.frameCount;
            corners.clear();
            if (NavMesh::Get().hasMesh()) corners = NavMesh::Get().PathCorners(at, goal);
        }
        glm::vec3 next = goal;
        for (std::size_t i = 1; i < corners.size(); ++i)
            if (Flat(at, corners[i]) > kCornerReached) {
                next = corners[i];
                break;
            }
        // Past the path's last corner (the mesh ends short of the target): straight on.
        if (!corners.empty() && Flat(at, corners.back()) <= kCornerReached) next = goal;
        LookAtPoint(s_, kCommand, glm::vec3(next.x, at.y + 1.5f, next.z));
        rt.input.axes[InputAxis::Vertical] = 1.0f;
        rt.input.axes[InputAxis::Horizontal] = 0.0f;
        s_.RunFrames(kCommand, 1);
        if (!body) continue;
        if (Flat(body->transform().position(), last) > 0.05f) {
            last = body->transform().position();
            movedAt = rt.time;
        } else if (rt.time - movedAt > 0.8) {
            // Against something the mesh does not know (a loose crate, a door leaf, a panel's stand):
            // back off in a fresh direction, longer each time, then plan again.
            ++blocked;
            const float yaw = std::uniform_real_distribution<float>(0.0f, 6.2831853f)(rng_);
            const glm::vec3 away = at + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * 3.0f;
            LookAtPoint(s_, kCommand, glm::vec3(away.x, at.y + 1.5f, away.z));
            rt.input.axes[InputAxis::Vertical] = 1.0f;
            rt.input.axes[InputAxis::Horizontal] = 0.0f;
            Wait(0.3 * blocked);
            movedAt = rt.time;
            plannedAt = -1000;
        }
    }
    stopWalking();
    s_.RunFrames(kCommand, 1);
}

void Autoplay::Interact(GameObject& target) {
    if (settings_.trace) fmt::print(stderr, "{:.1f} interact {}\n", s_.runtime()->time, target.name);
    WalkTo(target, kInteractFrom);
    InteractAs(s_, "autoplay interact " + target.name, target);
}

// Uses `target`; when the probe does not offer it from where the walk ended (something stood in the
// way, or it is seen from behind), tries once more from the usual place to come from: the pump's
// side for the forecourt, the walkway for the shop.
bool Autoplay::TryInteract(GameObject& target) {
    Ref<GameObject> alive(target);
    for (int attempt = 0; attempt < 2 && alive; ++attempt) {
        try {
            if (attempt == 1) {
                GameObject* from = s_.FindUnique(InShop() ? "Counter2Stand" : "PlayerStart");
                if (from && Flat(from->transform().position(), AimPoint(*alive)) > 1.0f) WalkTo(*from, 1.0f);
                if (!alive) return false;
            }
            Interact(*alive);
            return true;
        } catch (const ScenarioError& e) {
            if (settings_.trace) fmt::print(stderr, "  failed: {}\n", e.what());
            if (Runtime* rt = s_.runtime()) rt->input.axes[InputAxis::Vertical] = 0.0f;
        }
    }
    return false;
}

bool Autoplay::InShop() const {
    const GameObject* body = Body();
    const GameObject* door = const_cast<ScenarioSession&>(s_).FindUnique("ShopDoorway");
    const GameObject* inside = const_cast<ScenarioSession&>(s_).FindUnique("Counter2Stand");
    if (!body || !door || !inside) return false;
    // Nearer the shop's middle than its door is.
    return Flat(body->transform().position(), inside->transform().position()) <
           Flat(door->transform().position(), inside->transform().position());
}

// ---------------------------------------------------------------- the loop

void Autoplay::Tick() {
    Runtime& rt = s_.game(kCommand);
    const std::string scene = rt.activeScene().name();
    atCard_ = false;
    try {
        // A full-screen advert covers everything: closed once it can be, waited out until then.
        if (CardUp()) {
            rt.input.axes[InputAxis::Vertical] = 0.0f;
            rt.input.axes[InputAxis::Horizontal] = 0.0f;
            rt.input.pointerHeld = false;
            s_.pointer.held = false;
            atCard_ = true;
            const bool closed = CloseAdvertCard();
            if (!closed) Wait(0.25);
            atCard_ = false;
            return;
        }
        if (scene == "Consent") {
            if (!Tap("ConsentYesButton")) Wait(0.2);
        } else if (scene == "MainMenu") {
            if (Shown("LoadingScreen") || !Tap("PlayButton")) Wait(0.25);
        } else if (scene == "Gameplay") {
            Gameplay();
        } else {
            Wait(0.25);  // the splash, a load
        }
    } catch (const ScenarioError& e) {
        if (settings_.trace) fmt::print(stderr, "{:.1f} failed: {}\n", rt.time, e.what());
        s_.game(kCommand);  // a game that has quit ends the play here
        // A card that came up is dealt with by the next turn of the loop.
        if (CardUp()) return;
        Runtime& r = s_.game(kCommand);
        r.input.axes[InputAxis::Vertical] = 0.0f;
        r.input.axes[InputAxis::Horizontal] = 0.0f;
        if (s_.pointer.held) PointerReleaseAs(s_, kCommand);
        Wait(0.5);
    }
}

void Autoplay::Gameplay() {
    Runtime& rt = s_.game(kCommand);
    if (nextQuit_ == 0.0) {
        nextQuit_ = rt.time + std::uniform_real_distribution<double>(200.0, 500.0)(rng_);
        nextScrub_ = rt.time + std::uniform_real_distribution<double>(120.0, 600.0)(rng_);
        nextShopToggle_ = rt.time + std::uniform_real_distribution<double>(600.0, 1500.0)(rng_);
    }
    if (ClosePanels()) return;
    if (Shown("FakeLoadingCanvas")) return Wait(0.2);
    if (Shown("SkipCutSceneButton")) {
        if (Chance(0.5))
            Tap("SkipCutSceneButton");
        else
            Wait(0.5);
        return;
    }
    if (!Shown("Controls")) return Wait(0.25);  // a trade's or a level's show plays
    if (Shown("TutorialBanner")) {
        Tutorial();
        return;
    }
    tutorialSince_ = -1.0;
    if (ServeCar() || ServeCustomer() || RefillEnergy() || BuyFuel() || Restock()) return;
    if (ToggleShop(rt.time >= shopClosedUntil_)) return;
    if (LitterChore() || ScrubPanel() || QuitAndReplay() || VisitStore()) return;
    Idle();
}

bool Autoplay::ClosePanels() {
    if (Shown("LevelUnlockedScreen")) return Tap("LevelUnlockedCloseButton");
    // The in-house advert: "Big" itself always stands; its panel shows, with a close button.
    if (Shown("BigPanel")) {
        if (!bigShown_) ++tally_.adverts;
        bigShown_ = true;
        if (Tap("BigCloseButton")) return true;
    } else {
        bigShown_ = false;
    }
    if (Shown("TradeWindow")) {
        Trade();
        return true;
    }
    if (Shown("PausedScreen")) return Tap("ResumeButton");
    if (Shown("StorePanel")) {
        if (Adverts() && Chance(0.3) && Tap(Chance(0.5) ? "RewardGoldButton" : "RewardCashButton"))
            return true;
        return Tap("StoreCloseButton");
    }
    if (Shown("SettingsPanel")) return Tap("SettingsCloseButton");
    if (Shown("EnergyPanel")) {
        if (Prefs::GetInt(PrefKey::kCash, 0) >= kEnergyPrice && Tap("BuyEnergyButton")) return true;
        return Tap("EnergyCloseButton");
    }
    if (Shown("SolarHelpPanel")) {
        s_.game(kCommand).input.Tap(KeyCode::Escape);
        Wait(0.05);
        return true;
    }
    if (Shown("InventoryScreen")) return Tap("InventoryCloseButton");
    if (Shown("CheckoutScreen")) return Tap("CheckoutBackButton");
    if (Shown("FuelPanel")) return Tap("FuelCloseButton");
    if (Shown("MarketScreen")) return Tap("MarketCloseButton");
    if (Shown("MeterPanel")) return Tap("MeterCloseButton");
    return false;
}

bool Autoplay::Tutorial() {
    Runtime& rt = s_.game(kCommand);
    if (tutorialSince_ < 0.0) {
        tutorialSince_ = rt.time;
        skipTutorial_ = Chance(0.3);
    }
    // Skipped at once now and then, and always once it has taken too long.
    if (skipTutorial_ || rt.time - tutorialSince_ > 300.0) return Tap("SkipTutorialButton");
    const std::string step = TextOf("TutorialText");
    if (step == "Move Towards the fueling pump") {
        if (GameObject* pump = s_.FindUnique("TutorialPumpArrow")) WalkTo(*pump, 1.5f);
        Wait(0.2);
        return true;
    }
    if (step == "Pick up the fuel nozzle") {
        if (GameObject* nozzle = s_.FindUnique("Nozzle")) return TryInteract(*nozzle);
        return false;
    }
    if (ServeCar()) return true;
    Wait(0.5);  // the tutorial's one car is on its way
    return true;
}

// ---------------------------------------------------------------- the forecourt

bool Autoplay::ServeCar() {
    Runtime& rt = s_.game(kCommand);
    CarCustomer* car = nullptr;
    for (CarCustomer* c : Each<CarCustomer>(rt))
        if (c->parked() && c->demandCanvas && c->demandCanvas->activeInHierarchy()) car = c;
    if (!car) return false;
    Ref<CarCustomer> carRef(*car);
    const std::string name = car->gameObject().name;
    if (settings_.trace) fmt::print(stderr, "{:.1f} serve {}\n", rt.time, name);
    const std::string wish = TextOf(name + "/DemandBubble/DemandBack/DemandBand/DemandFuel");
    const long long litres =
        LeadingNumber(TextOf(name + "/DemandBubble/DemandBack/DemandLitres")).value_or(0);
    std::size_t fuel = 0;
    while (fuel + 1 < kFuels.size() && wish != kFuels[fuel].display)
        ++fuel;
    const bool tutorial = Shown("TutorialBanner");
    if (!tutorial && Prefs::GetInt(kFuels[fuel].key, 0) < litres && BuyFuel(&kFuels[fuel])) return true;

    GameObject* nozzle = s_.FindUnique("Nozzle");
    if (!nozzle) return false;
    const PickObjects* pick = nozzle->GetComponent<PickObjects>();
    if (!(pick && pick->inHand()) && !TryInteract(*nozzle)) return false;
    if (!carRef) return true;
    if (GameObject* flap = s_.FindUnique(name + "/FuelFlapHinge/FuelFlap")) {
        // A flap already open (its own collider off, the filler's on) is not there to be used again.
        OpenTank* tank = flap->GetComponent<OpenTank>();
        const BoxCollider* closed = flap->GetComponent<BoxCollider>();
        if (tank && tank->IsReady() && closed && closed->enabled() && !TryInteract(*flap)) return false;
    }
    GameObject* filler = s_.FindUnique(name + "/FuelFiller");
    if (!filler || !TryInteract(*filler)) return false;
    if (!WaitFor(1.0, [&] { return Shown("MeterPanel"); })) return false;

    // Now and then the wrong fuel, as a hurried attendant picks it.
    std::size_t chosen = fuel;
    if (!tutorial && Chance(0.05)) chosen = (fuel + 1 + rng_() % 2) % kFuels.size();
    Tap(kFuels[chosen].button);
    const std::string want = std::to_string(litres);
    PointerPressAs(s_, "autoplay fill", "FillButton");
    std::string seen = TextOf("LitresCounter");
    double changedAt = rt.time;
    const long long frameLimit = static_cast<long long>(40.0 / s_.dt);
    for (long long i = 0; i < frameLimit && seen != want; ++i) {
        s_.RunFrames(kCommand, 1);
        const std::string now = TextOf("LitresCounter");
        if (now != seen) seen = now, changedAt = rt.time;
        if (rt.time - changedAt > 2.0) break;  // out of that fuel
    }
    PointerReleaseAs(s_, "autoplay fill");
    if (!tutorial && Chance(0.04)) {
        // Closed before the sale is settled, as a player called away does: the car waits on.
        Tap("MeterCloseButton");
        return true;
    }
    if (seen == "0" || seen.empty()) {
        // Nothing in the tank to sell: send the car on rather than keep it waiting.
        if (!Tap("WaveOnButton")) Tap("MeterCloseButton");
        return true;
    }
    if (Tap("FinishButton") && !Shown("MeterPanel")) ++tally_.cars;
    Wait(0.3);
    return true;
}

// Buys fuel on the fuel order panel: `needed` for the car at the bay whatever the cash (the station
// buys on credit), else every fuel under 20 litres the cash pays for.
bool Autoplay::BuyFuel(const void* neededFuel) {
    Runtime& rt = s_.game(kCommand);
    const Fuel* needed = static_cast<const Fuel*>(neededFuel);
    std::vector<const Fuel*> low;
    if (needed) {
        low.push_back(needed);
    } else {
        if (rt.time < fuelAfter_) return false;
        int cash = Prefs::GetInt(PrefKey::kCash, 0);
        for (const Fuel& f : kFuels)
            if (Prefs::GetInt(f.key, 0) < kLowFuel && cash >= 150) {
                low.push_back(&f);
                cash -= 80;
            }
        if (low.empty()) return false;
    }
    fuelAfter_ = rt.time + 30.0;
    if (!Tap("OpenMarketButton") || !WaitFor(1.0, [&] { return Shown("MarketScreen"); })) return false;
    if (Tap("FuelOrderButton") && WaitFor(1.0, [&] { return Shown("FuelPanel"); }))
        for (const Fuel* f : low) {
            for (int i = 0; i < kFuelOrderTens; ++i)
                Tap(std::string(f->order) + "Plus10Button");
            Tap(std::string(f->order) + "BuyButton");
        }
    Tap("FuelCloseButton");
    Tap("MarketCloseButton");
    return true;
}

// ---------------------------------------------------------------- the shop

bool Autoplay::ServeCustomer() {
    Runtime& rt = s_.game(kCommand);
    if (!Shown("ShopDoorSignOpen")) return false;
    Customer* waiting = nullptr;
    for (Customer* c : Each<Customer>(rt)) {
        const CustomerAgent* agent = c->ai.get();
        if (!c->isReady || c->isAngry || c->served() || (agent && agent->leaving())) continue;
        if (c == ignored_.get()) continue;
        if (!ignored_ && Chance(0.05)) {
            ignored_ = Ref<Customer>(*c);  // this one is left to run out of patience
            continue;
        }
        if (!waiting || c->waitCounter < waiting->waitCounter) waiting = c;
    }
    if (!waiting) return false;
    if (!InShop()) {
        if (GameObject* walkway = s_.FindUnique("ShopWalkway")) WalkTo(*walkway, 1.0f);
    }
    if (!TryInteract(waiting->gameObject())) return false;
    if (WaitFor(4.0, [&] { return Shown("TradeWindow"); })) Trade();
    return true;
}

void Autoplay::Trade() {
    const std::string side = Shown("TradeWindow/Buyer") ? "Buyer" : "Seller";
    if (Tap(side + "BigRejectButton")) {
        // Out of stock, or not cash enough: the one answer there is.
    } else {
        if (Chance(0.15) && Prefs::GetInt(PrefKey::kGold, 0) >= 2 && Tap(side + "NegotiateButton")) Wait(0.1);
        if (Chance(0.04)) {
            Tap("TradeCloseButton");  // backed out: the customer waits on
        } else if (Chance(0.06)) {
            Tap(side + "RejectButton");
        } else if (Tap(side + "AcceptButton")) {
            ++tally_.customers;
        } else {
            Tap("TradeCloseButton");
        }
    }
    WaitFor(4.0, [&] { return Shown("Controls"); });
}

bool Autoplay::Restock() {
    Runtime& rt = s_.game(kCommand);
    if (rt.time < restockAfter_) return false;
    const GameManager* hub = GameManager::instance.get();
    const InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr;
    if (!stock || Prefs::GetInt(PrefKey::kCash, 0) < kRestockReserve) return false;
    restockAfter_ = rt.time + 120.0;
    if (!Tap("OpenMarketButton") || !WaitFor(1.0, [&] { return Shown("MarketScreen"); })) return false;
    // The products the market lists with nothing in stock, a few at a time.
    std::vector<std::string> soldOut;
    for (const auto& o : rt.activeScene().objects()) {
        if (o->destroyRequested() || !o->activeInHierarchy() || o->name.rfind("MarketItem", 0) != 0) continue;
        if (!o->GetComponent<Button>()) continue;
        if (TextOf(o->name + "/MarketItemStock") == "0") soldOut.push_back(o->name);
    }
    if (soldOut.size() > 2) soldOut.resize(2);
    for (const std::string& item : soldOut)
        Tap(item);
    if (!soldOut.empty() && Tap("CheckOutButton")) {
        const long long total = LeadingNumber(TextOf("BillTotal")).value_or(0);
        if (total > 0 && total + 150 <= Prefs::GetInt(PrefKey::kCash, 0))
            Tap("PayButton");
        else
            Tap("CheckoutBackButton");
    }
    Tap("MarketCloseButton");
    return !soldOut.empty();
}

bool Autoplay::RefillEnergy() {
    const std::optional<long long> energy = LeadingNumber(TextOf("EnergyText"));
    if (!energy || *energy >= 4 || Prefs::GetInt(PrefKey::kCash, 0) < kEnergyPrice + 100) return false;
    if (!Tap("EnergyButton") || !WaitFor(0.5, [&] { return Shown("EnergyPanel"); })) return false;
    Tap("BuyEnergyButton");
    if (Shown("EnergyPanel")) Tap("EnergyCloseButton");
    return true;
}

// Opens the shop when it is closed and should be open; now and then closes it for a while.
bool Autoplay::ToggleShop(bool open) {
    Runtime& rt = s_.game(kCommand);
    const bool isOpen = Shown("ShopDoorSignOpen");
    bool want = open;
    if (isOpen && rt.time >= nextShopToggle_) {
        nextShopToggle_ = rt.time + std::uniform_real_distribution<double>(900.0, 1800.0)(rng_);
        shopClosedUntil_ = rt.time + 20.0;
        want = false;
    }
    if (isOpen == want) return false;
    GameObject* sign = s_.FindUnique("ShopDoorSign");
    return sign && TryInteract(*sign);
}

bool Autoplay::QuitAndReplay() {
    Runtime& rt = s_.game(kCommand);
    if (rt.time < nextQuit_) return false;
    nextQuit_ = rt.time + std::uniform_real_distribution<double>(1800.0, 3000.0)(rng_);
    if (!Tap("PauseButton")) return false;
    if (WaitFor(1.0, [&] { return Shown("QuitButton"); })) Tap("QuitButton");
    return true;
}

// ---------------------------------------------------------------- chores

bool Autoplay::LitterChore() {
    Runtime& rt = s_.game(kCommand);
    std::vector<GameObject*> lying;
    for (GameObject* o : s_.FindTagged("litter"))
        if (o->activeInHierarchy()) lying.push_back(o);
    const bool carrying = Shown("PlayerDustbin");
    if (!carrying && lying.size() < 3) return false;
    if (!carrying) {
        GameObject* bay = s_.FindUnique("BinBay");
        if (!bay) return false;
        WalkTo(*bay, 1.0f);
        if (!WaitFor(1.0, [&] { return Shown("TakeBinButton"); })) return false;
        PressUseKey(s_, kCommand);
        return true;
    }
    if (Shown("BinFill3") || Shown("PutGarbageInBinText")) {
        GameObject* bin = s_.FindUnique("StationBin");
        return bin && TryInteract(*bin);
    }
    if (lying.empty()) return false;
    // The nearest piece first.
    const glm::vec3 at = Body() ? Body()->transform().position() : glm::vec3(0.0f);
    std::sort(lying.begin(), lying.end(),
              [&](GameObject* a, GameObject* b) { return Flat(AimPoint(*a), at) < Flat(AimPoint(*b), at); });
    if (!TryInteract(*lying.front())) {
        // Another piece lying beside it is offered instead: that one will do as well.
        if (Shown("InteractionButton") && TextOf("InteractionButtonLabel") == "Pick the Garbage")
            PressUseKey(s_, kCommand);
        else
            Wait(0.5);
    }
    (void)rt;
    return true;
}

bool Autoplay::ScrubPanel() {
    Runtime& rt = s_.game(kCommand);
    if (rt.time < nextScrub_) return false;
    nextScrub_ = rt.time + std::uniform_real_distribution<double>(600.0, 1200.0)(rng_);
    for (int i = 0; i < 3; ++i) {
        const std::string panel = fmt::format("SolarPanel{}", i);
        const std::string dirt = TextOf(panel + "Dirt");
        if (dirt.empty() || dirt == "Clean!") continue;
        GameObject* stand = s_.FindUnique(fmt::format("SolarPanelStand{}", i));
        GameObject* target = s_.FindUnique(panel);
        if (!stand || !target) return false;
        if (settings_.trace) fmt::print(stderr, "{:.1f} scrub {} ({})\n", rt.time, panel, dirt);
        // Round the shop's east side by the litter place there: the mesh's way from the forecourt
        // ends inside the shop, short of the panels.
        if (GameObject* by = s_.FindUnique("GarbagePlace6"); by && !InShop()) WalkTo(*by, 1.5f);
        WalkTo(*stand, 1.0f);
        Wait(0.1);
        if (Shown("SolarHelpPanel")) {
            rt.input.Tap(KeyCode::Escape);
            Wait(0.05);
        }
        LookAtPoint(s_, kCommand, AimPoint(*target));
        s_.RunFrames(kCommand, 1);
        PointerPressAs(s_, "autoplay scrub", panel);
        std::vector<glm::vec2> strokes;
        for (int row = 0; row < 6; ++row) {
            const float y = 0.35f + 0.05f * static_cast<float>(row);
            strokes.push_back({row % 2 ? 0.65f : 0.35f, y});
            strokes.push_back({row % 2 ? 0.35f : 0.65f, y});
        }
        PointerDragAs(s_, "autoplay scrub", 4.0, strokes);
        PointerReleaseAs(s_, "autoplay scrub");
        if (settings_.trace)
            fmt::print(stderr, "{:.1f} scrubbed {} ({})\n", rt.time, panel, TextOf(panel + "Dirt"));
        return true;
    }
    return false;
}

// Now and then, while an advert provider is there, the store: its panel's handler picks a reward,
// which asks for a rewarded advert.
bool Autoplay::VisitStore() {
    Runtime& rt = s_.game(kCommand);
    if (!Adverts() || rt.time < nextStore_) return false;
    nextStore_ = rt.time + std::uniform_real_distribution<double>(300.0, 900.0)(rng_);
    return Tap("StoreButton");
}

void Autoplay::Idle() {
    // Between the pump and the shop door, ready for whichever comes next.
    GameObject* spot =
        s_.FindUnique(Shown("ShopDoorSignOpen") && Chance(0.5) ? "ShopWalkway" : "PlayerStart");
    const GameObject* body = Body();
    if (spot && body && Flat(body->transform().position(), spot->transform().position()) > 2.0f) {
        WalkTo(*spot, 1.5f);
        return;
    }
    Wait(0.5);
}
