#pragma once
// A customer car: it drives in along its path, stops when its trigger meets the bay's "park"
// collider, draws what it wants (a fuel from its template's list and 10 to 29 litres), shows that in
// its demand bubble and waits to be served. The pump reads the wish and sends the car on when the
// sale is settled; the bay's exit restarts its wheels.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/path/SplineFollower.h"
#include "platform/ui/UI.h"

class CarTyresRotate;
class CarBrakes;

class CarCustomer : public Behaviour {
public:
    int randomLitre = 0;
    int randomFuel = 0;
    // Display names exactly as the pump's buttons give them: "Normal", "High Octane", "Diesel".
    std::vector<std::string> fuelTypes;
    Ref<Text> fuelTypetext;
    Ref<Text> litreAmounttext;
    Ref<SplineFollower> carSpline;
    Ref<GameObject> demandCanvas;
    std::string fuelT;

    // Sends the car on from the bay (the sale is settled, or the car is waved on). A car that is also
    // held behind another waits for that one too.
    void DriveOn();
    bool parked() const;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<CarTyresRotate> rot;
    Ref<CarBrakes> brakes_;
    bool arrived_ = false;
};
