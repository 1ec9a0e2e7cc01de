/*
 * Runs one sale at the pump. BeginService opens it for the car at the bay, a fuel button sets the
 * kind, EnableSpeed and DisableSpeed switch the flow, Update pours in fixed steps, and DoneFueling
 * settles experience, stock and cash before sending the car on. `speed` holds the litres poured
 * and `x` the stock key of the chosen fuel. `inService_` and `settled_` together gate choosing,
 * starting the flow and paying, so a repeated Finish does not pay twice.
 */
#include "forecourt/FuelTypes.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/GameTables.h"
#include "core/SaveManager.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/LitreMeter.h"
#include "forecourt/ParkSPace.h"
#include "forecourt/Tank.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SaveTransaction.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "stock/InventorySystem.h"

void FuelTypes::Start() {
    TakeReferences();
    speed = 0.0f;
    maxSpeed = 80.0f;
}

// Start runs only once the filler first switches the pump on; the filler's own calls come first.
void FuelTypes::TakeReferences() {
    // The lookup happens once, so GameManager::instance must be set before the first call.
    if (referencesTaken_) return;
    referencesTaken_ = true;
    if (GameManager* hub = GameManager::instance.get()) {
        gameManager = hub;
        litremeter = hub->litreMeter;
        parkSpace = hub->parkSPace;
        saveManager = hub->saveManager;
        inventory = hub->inventorySystem;
    }
    if (GameObject* p = nozzlePlacement.get()) placementCollider = p->GetComponent<BoxCollider>();
    nozzleCollider = GetComponent<BoxCollider>();
}

float FuelTypes::NeedleAngle(float litres) const {
    // With maxSpeed 80, 20 litres give 0.25, a quarter of the sweep. A maxSpeed of zero gives the
    // zero angle instead of a division by zero.
    const float t = maxSpeed > 0.0f ? std::clamp(litres / maxSpeed, 0.0f, 1.0f) : 0.0f;
    return Zero_speed_angle + (Max_speed_angle - Zero_speed_angle) * t;
}

int FuelTypes::SaleAmount(float litres, float rate) {
    // The fraction is cut off, not rounded: 15 litres at 1.3 make 19.5, so 19.
    const float product = litres * rate;
    return static_cast<int>(product);
}

CarCustomer* FuelTypes::servedCar() const {
    // Null once settled, although parkedCar may still refer to the car.
    return inService_ && !settled_ ? parkedCar.get() : nullptr;
}

void FuelTypes::Update() {
    if (Text* t = speedDisplay.get()) t->text = std::to_string(static_cast<int>(speed));
    if (Transform* n = needleTransform.get())
        n->localRotation = Transform::Euler({0.0f, 0.0f, NeedleAngle(speed)});
    // Whole 1/60 s steps of game time, so the rate holds at any frame rate and pausing stops it.
    accumulator_ += Time::deltaTime();
    // A frame of 0.04 s runs two steps and carries about 0.007 s over. Steps are used up while
    // nothing flows too, so idle time never comes out later as a burst of fuel.
    while (accumulator_ >= kStepSeconds) {
        accumulator_ -= kStepSeconds;
        if (increase && speed <= kMaxFill) Putfuel();
    }
}

void FuelTypes::Putfuel() {
    if (x.empty()) return;  // no fuel chosen for this service yet
    const FuelKind& kind = FuelKindOfKey(x);
    const int stock = Prefs::GetInt(kind.key, 0);
    // The stored stock is not reduced until settlement, so the whole amount poured is compared
    // with the whole stock.
    if (speed <= static_cast<float>(stock)) {
        speed += kStepLitres;
    } else {
        if (GameObject* p = noFuel.get()) p->SetActive(true);
        if (Text* t = notEnoughfuel.get()) t->text = std::string(kind.outOfStock);
    }
}

void FuelTypes::Choose(const FuelKind& kind) {
    if (!inService_ || settled_) return;
    // Once fuel has flowed the kind is fixed: the litres must come out of the stock they were drawn from.
    if (speed > 0.0f && !x.empty()) return;
    x = std::string(kind.key);
    // Despite its name this is the fuel chosen at the pump; the car's wish stays in its own fuelT.
    parkedCarFuel = std::string(kind.name);
}

void FuelTypes::NormalFuel() {
    Choose(kFuelKinds[0]);
}
void FuelTypes::HighOctanefuel() {
    Choose(kFuelKinds[1]);
}
void FuelTypes::Diesel() {
    Choose(kFuelKinds[2]);
}

void FuelTypes::EnableSpeed() {
    if (inService_ && !settled_) increase = true;
}
void FuelTypes::DisableSpeed() {
    increase = false;
}

void FuelTypes::AddingXp() {
    GameManager* hub = gameManager.get();
    CarCustomer* car = parkedCar.get();
    if (!hub || !car) return;
    // Overfilling still earns the full 100. For a wish of 20 litres, 20 or more give 100 and 19.9
    // gives 1.
    hub->AddXp(speed >= static_cast<float>(car->randomLitre) ? 100 : 1);
}

void FuelTypes::DecreasingXP() {
    if (GameManager* hub = gameManager.get()) hub->XpLoss(20);
}

void FuelTypes::DoneFueling() {
    TakeReferences();
    increase = false;
    CarCustomer* car = parkedCar.get();
    // With no fuel chosen the service stays open, so the player can still choose and finish.
    if (!inService_ || settled_ || !car || x.empty()) return;
    // Set before any payment, so a call that comes back in here during the settlement stops at the
    // check above.
    settled_ = true;
    const FuelKind& kind = FuelKindOfKey(x);
    // Stock loses whole litres while the price uses the exact amount: 10.9 litres of Normal take
    // 10 from stock and cost 14 (14.17 cut off).
    const int litres = static_cast<int>(speed);
    const int amount = SaleAmount(speed, kind.rate);
    const int stock = Prefs::GetInt(kind.key, 0);
    const bool wrong = car->fuelT != kind.name;
    {
        // The experience, the litres taken and the cash of one service reach the disk as one commit.
        SaveTransaction together;
        if (wrong)
            DecreasingXP();
        else
            AddingXp();
        Prefs::SetInt(kind.key, std::max(0, stock - litres));
        if (SaveManager* w = saveManager.get()) {
            if (wrong)
                w->MinusCash(static_cast<float>(amount));
            else
                w->AddFuelCash(static_cast<float>(amount));
        }
        if (InventorySystem* inv = inventory.get()) inv->FuelTextUpdate();
    }
    // The save block has closed by now, so the car leaves only after the sale's changes are made.
    car->DriveOn();
    if (wrong) {
        Debug::Log(kind.wrongFuelLine);
        ShowWrongFuel(kind, amount);
    }
    saleSettled.Invoke(wrong);
}

void FuelTypes::ShowWrongFuel(const FuelKind& kind, int amount) {
    CarCustomer* car = parkedCar.get();
    if (Text* t = wrongFuelText.get())
        t->text = "Wrong fuel! The car wanted " + (car ? car->fuelT : std::string()) + ", not " +
                  std::string(kind.name) + ": you paid " + Format::Currency0(amount);
    if (GameObject* n = wrongFuelNotice.get()) {
        n->SetActive(true);
        // Drops a hide still pending from an earlier notice, which would otherwise cut this one
        // short.
        CancelInvoke(&FuelTypes::HideWrongFuel);
        Invoke(&FuelTypes::HideWrongFuel, kWrongFuelNoticeSeconds);
    }
}

void FuelTypes::HideWrongFuel() {
    if (GameObject* n = wrongFuelNotice.get()) n->SetActive(false);
}

void FuelTypes::ResetMeter() {
    speed = 0.0f;
}

void FuelTypes::EnableNozzleCollider() {
    TakeReferences();
    // This empties the meter as well, so a call in mid-service discards the litres poured.
    speed = 0.0f;
    if (BoxCollider* c = nozzleCollider.get()) c->SetEnabled(true);
}

void FuelTypes::DisableNozzlePlacementCollider() {
    TakeReferences();
    if (BoxCollider* c = placementCollider.get()) c->SetEnabled(false);
}

void FuelTypes::BeginService(Tank* filler) {
    TakeReferences();
    increase = false;
    // Drops the part of a step left over from earlier, so each service starts on a whole one.
    accumulator_ = 0.0;
    speed = 0.0f;
    x.clear();
    parkedCarFuel.clear();
    settled_ = false;
    filler_ = filler;
    ParkSPace* bay = parkSpace.get();
    parkedCar = bay ? bay->car : Ref<CarCustomer>();
    // Without a car at the bay no service opens, and choosing, pouring and finishing do nothing.
    inService_ = static_cast<bool>(parkedCar);
    if (GameObject* p = noFuel.get()) p->SetActive(false);
}

void FuelTypes::EndService(CarCustomer& car) {
    // Another car leaving must not end the service of the one at the pump.
    if (!inService_ || parkedCar.get() != &car) return;
    increase = false;
    settled_ = true;
}

void FuelTypes::PanelClosed() {
    increase = false;
    // Closing before settlement abandons the sale and rearms the filler; a settled or ended
    // service does not rearm it here.
    if (inService_ && !settled_) {
        inService_ = false;
        if (Tank* t = filler_.get()) t->Rearm();
    }
}
