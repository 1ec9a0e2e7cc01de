#pragma once
// The pump controller. It lives on the nozzle (its `nozzleCollider` is the nozzle's own box) and is
// switched on when the nozzle goes into a car's filler, which begins a service for the car in the bay.
// The pump panel's buttons then choose a fuel, dispense it while the fill control is held, and
// settle the sale with Finish:
//
//   - dispensing adds 0.08 litres per 1/60 s of game time (the pause screen stops the pump), up to
//     just over 70 litres or just over the chosen fuel's stock, whichever comes first; it does not
//     stop at the litres the car wants;
//   - the settlement takes the litres (truncated) from that fuel's stock and pays litres x the fuel's
//     rate (truncated) with +100 experience when the wish was met and +1 when not; the wrong fuel
//     charges the player the same amount, costs 20 experience and shows a line on screen. The car
//     drives on.
//
// A service belongs to one car and settles once: it starts at 0 litres with no fuel chosen, nothing
// is dispensed before a choice, the choice is fixed once litres are above 0, and the car paid for and
// sent off is the one served. A second Finish, or a Finish after the car was waved on, does nothing.
// Finish, closing the panel and a new service stop dispensing; closing before Finish lets the car's
// filler be used again.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/ui/UI.h"

class LitreMeter;
class CarCustomer;
class SaveManager;
class InventorySystem;
class ParkSPace;
class GameManager;
class BoxCollider;
class Tank;
struct FuelKind;

class FuelTypes : public Behaviour {
public:
    Ref<Transform> needleTransform;
    Ref<Text> speedDisplay;
    float Max_speed_angle = -98.0f;
    float Zero_speed_angle = 168.0f;
    float maxSpeed = 80.0f;
    std::string parkedCarFuel;
    Ref<GameObject> noFuel;
    Ref<Text> notEnoughfuel;
    Ref<GameObject> nozzlePlacement;
    // The notice that a wrong fuel was charged, and its line.
    Ref<GameObject> wrongFuelNotice;
    Ref<Text> wrongFuelText;
    // Raised once a sale is settled, with whether the wrong fuel was charged.
    Event<bool> saleSettled;

    static constexpr float kStepLitres = 0.08f;
    static constexpr double kStepSeconds = 1.0 / 60.0;
    static constexpr float kMaxFill = 70.0f;
    static constexpr float kWrongFuelNoticeSeconds = 4.0f;

    // Panel buttons.
    void NormalFuel();
    void HighOctanefuel();
    void Diesel();
    void EnableSpeed();
    void DisableSpeed();
    void Putfuel();
    void DoneFueling();
    void AddingXp();
    void DecreasingXP();
    void ResetMeter();
    void EnableNozzleCollider();
    void DisableNozzlePlacementCollider();

    // The nozzle went into `filler`'s car: a new service for the car in the bay, at 0 litres.
    void BeginService(Tank* filler);
    // `car` was sent off without Finish: its service ends unpaid.
    void EndService(CarCustomer& car);
    // The panel was closed: dispensing stops, and an unsettled car's filler can be used again.
    void PanelClosed();

    // The pump needle's angle for a number of litres.
    float NeedleAngle(float litres) const;
    // The amount a sale of `litres` at `rate` comes to.
    static int SaleAmount(float litres, float rate);

    float litres() const { return speed; }
    // Sets the counter (the settlement table's rows need amounts 0.08 steps never land on).
    void SetLitres(float value) { speed = value; }
    bool dispensing() const { return increase; }
    bool settled() const { return settled_; }
    const std::string& chosenKey() const { return x; }
    CarCustomer* servedCar() const;

    void Start() override;
    void Update() override;

private:
    void Choose(const FuelKind& kind);
    void TakeReferences();
    void ShowWrongFuel(const FuelKind& kind, int amount);
    void HideWrongFuel();

    Ref<LitreMeter> litremeter;
    Ref<CarCustomer> parkedCar;
    Ref<SaveManager> saveManager;
    Ref<InventorySystem> inventory;
    float speed = 0.0f;
    bool increase = false;
    std::string x;
    Ref<ParkSPace> parkSpace;
    Ref<GameManager> gameManager;
    Ref<BoxCollider> placementCollider;
    Ref<BoxCollider> nozzleCollider;

    Ref<Tank> filler_;
    bool inService_ = false;
    bool settled_ = false;
    bool referencesTaken_ = false;
    double accumulator_ = 0.0;
};
