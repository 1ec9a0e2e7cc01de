// The forecourt made real: the bay's "park" trigger, the nozzle in its holder at the pump with its
// hose, the pump's "range", the pump panel, the car spawner with its customer cars, the passing
// traffic on both road lanes and the road's ends that remove them. Built after the station (which
// places the pump, the bay, the paths and the spawn places) and the player (whose hand holds the
// nozzle), and wired to the hub.
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AudioController.h"
#include "core/EscapeCloser.h"
#include "core/GameManager.h"
#include "core/GameTables.h"
#include "core/SoundBank.h"
#include "core/UIBinding.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/CarSpawningSystem.h"
#include "forecourt/CarsDemandText.h"
#include "forecourt/DestroyCars.h"
#include "forecourt/DialNeedle.h"
#include "forecourt/FuelTypes.h"
#include "forecourt/HoldButton.h"
#include "forecourt/Line.h"
#include "forecourt/LitreMeter.h"
#include "forecourt/ParkSPace.h"
#include "forecourt/PickObjects.h"
#include "forecourt/PumpPanel.h"
#include "forecourt/PutNozzleBack.h"
#include "forecourt/RoadCarsSpawner.h"
#include "forecourt/Slerper.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/Audio.h"
#include "platform/path/SplinePath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/gameplay/Cars.h"
#include "scenes/gameplay/GameplayContext.h"
#include "scenes/gameplay/MeshKit.h"

namespace {

const std::filesystem::path kAnimations = std::filesystem::path(ROADSTOP_ASSETS_DIR) / "animations";

SplinePath& PathOf(GameObject& o) {
    if (auto* p = o.GetComponent<SplinePath>()) return *p;
    return o.AddComponent<SplinePath>();
}

BoxCollider& Trigger(GameObject& o, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    BoxCollider& c = o.AddComponent<BoxCollider>();
    c.isTrigger = true;
    c.ignoreRaycast = true;
    c.size = size;
    c.center = center;
    return c;
}

struct Nozzle {
    GameObject* object;
    FuelTypes* pump;
    Transform* holder;
};

// The nozzle rests in the holder on the pump's west side; its model hangs off its first child.
Nozzle BuildNozzle(GameplayContext& ctx, GameObject& holderObject) {
    Scene& scene = ctx.scene;
    GameManager& hub = ctx.hub;
    holderObject.GetComponent<BoxCollider>()->SetEnabled(false);
    PutNozzleBack& back = holderObject.AddComponent<PutNozzleBack>();
    back.info = "Put the nozzle back";

    GameObject& nozzle = scene.CreateObject("Nozzle");
    nozzle.transform().SetPosition(holderObject.transform().position());
    nozzle.transform().SetRotation(holderObject.transform().rotation());
    GameObject& model = scene.CreateObject("NozzleModel", &nozzle.transform());
    Animator& hint = model.AddComponent<Animator>();
    hint.controller = Runtime::Current().Get<AnimatorSystem>().Load(kAnimations / "nozzle.json");
    hint.applyRootMotion = false;
    auto part = [&](const char* name, glm::vec3 size, Color c, glm::vec3 at) {
        GameObject& o = scene.CreateObject(name, &model.transform());
        o.transform().localPosition = at;
        o.AddComponent<MeshRenderer>(Mesh::Box(size), Material::Create(c));
    };
    part("NozzleGrip", {0.07f, 0.16f, 0.09f}, Color::Rgb(40, 44, 52), {0, 0.02f, -0.08f});
    part("NozzleBody", {0.09f, 0.09f, 0.2f}, Color::Rgb(34, 140, 70), {0, 0.1f, -0.02f});
    part("NozzleSpout", {0.035f, 0.035f, 0.2f}, Color::Rgb(190, 196, 204), {0, 0.1f, 0.16f});
    part("NozzleLever", {0.05f, 0.02f, 0.1f}, Color::Rgb(230, 230, 226), {0, -0.04f, -0.04f});

    BoxCollider& coll = nozzle.AddComponent<BoxCollider>();
    coll.size = {0.16f, 0.3f, 0.4f};
    coll.center = {0, 0.05f, 0};
    Rigidbody& body = nozzle.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    PickObjects& pick = nozzle.AddComponent<PickObjects>();
    pick.info = "Pick up the nozzle";
    pick.coll = coll;
    Slerper& travel = nozzle.AddComponent<Slerper>();
    travel.speed = 0.0f;
    travel.pump = holderObject.transform();
    travel.referenceRot = holderObject.transform();
    FuelTypes& pump = nozzle.AddComponent<FuelTypes>();
    pump.nozzlePlacement = holderObject;
    pump.SetEnabled(false);

    hub.nozzle = nozzle;
    hub.Slerper = travel;
    hub.fuelTypes = pump;
    hub.nozzlePlacementCollider = holderObject.GetComponent<BoxCollider>();
    hub.gunContainer = ctx.player->gunContainer->transform();
    return {&nozzle, &pump, &holderObject.transform()};
}

// The hose from the pump's outlet to the nozzle. The outlet holds the nozzle's body on a spring joint
// whose slack is the rope's length; the nozzle's body is kinematic (it is always carried, travelling or
// resting), so the spring never pulls it and never keeps the player from carrying it to a car.
void BuildHose(GameplayContext& ctx, GameObject& pump, GameObject& nozzle) {
    Scene& scene = ctx.scene;
    GameObject& outlet = scene.CreateObject("HoseOutlet", &pump.transform());
    outlet.transform().localPosition = {-0.52f, 1.45f, -0.05f};
    scene.CreateObject("HoseOutletCap", &outlet.transform())
        .AddComponent<MeshRenderer>(Mesh::Box({0.1f, 0.1f, 0.1f}), Material::Create(Color::Rgb(40, 44, 52)));
    SpringJoint& joint = outlet.AddComponent<SpringJoint>();
    joint.connectedBody = nozzle.GetComponent<Rigidbody>();
    GameObject& hose = scene.CreateObject("FuelHose");
    LineRenderer& line = hose.AddComponent<LineRenderer>();
    line.material = Material::Create(Color::Rgb(28, 30, 34));
    line.startColor = line.endColor = Color::Rgb(28, 30, 34);
    Line& rope = hose.AddComponent<Line>();
    rope.whatTheRopeIsConnectedTo = outlet.transform();
    rope.whatIsHangingFromTheRope = nozzle.transform();
}

// One gauge: a dial with both needles on the 168 to -98 degree scale of 0 to 80 litres.
GameObject& Needle(UiBuilder& ui, GameObject& dial, const std::string& name, Color colour, int dots,
                   float size) {
    GameObject& needle = ui.Element(name, dial, Place{{0.5f, 0.5f}, {0, 0}, {10, 10}});
    needle.AddComponent<DialNeedle>().spacing = size;
    for (int i = 0; i < dots; ++i)
        ui.Panel(name + "Dot", needle, Place{{0.5f, 0.5f}, {0, 0}, {size, size}}, colour).sprite = "Circle";
    return needle;
}

struct Panel {
    GameObject* root;
    FuelTypes* pump;
};

void BuildPumpPanel(GameplayContext& ctx, Nozzle& nozzle, PutNozzleBack& holder, ParkSPace& bay) {
    UiBuilder& ui = ctx.ui;
    GameManager& hub = ctx.hub;
    FuelTypes& pump = *nozzle.pump;

    // On the right of the screen, so the car and the nozzle in its filler stay in view.
    GameObject& panel = ui.Group("MeterPanel", ctx.hud);
    ui.KeepTopFree(panel);
    Image& body = ui.Panel("MeterPanelBody", panel, Place{{1.0f, 0.5f}, {-30, 0}, {720, 980}});
    GameObject& b = body.gameObject();
    ctx.pumpScreen.Make({&b});
    // Top to bottom: the title, the dial with its key, the litres counter, the fuels, fill and reset,
    // then Finish, Wave On and Close.
    ui.Label("MeterPanelTitle", b, Place{{0.5f, 1.0f}, {0, -16}, {660, 70}}, "Fuel Pump", 56.0f,
             palette::kGold);

    // The dial: ticks every 10 litres, the pump's needle (white) and the car's wish (orange).
    Image& dial = ui.Panel("PumpDial", b, Place{{0.5f, 1.0f}, {0, -96}, {340, 340}, {0.5f, 1.0f}},
                           Color::Rgb(14, 22, 32));
    dial.sprite = "Circle";
    LitreMeter& meter = b.AddComponent<LitreMeter>();
    for (int l = 0; l <= 80; l += 10) {
        const float a = glm::radians(LitreMeter::kZeroAngle - static_cast<float>(l) * 266.0f / 80.0f);
        const glm::vec2 dir{-std::sin(a), std::cos(a)};
        ui.Panel("PumpDialTick", dial.gameObject(), Place{{0.5f, 0.5f}, dir * 152.0f, {12, 12}},
                 palette::kText)
            .sprite = "Circle";
        ui.Label("PumpDialTickLabel", dial.gameObject(), Place{{0.5f, 0.5f}, dir * 124.0f, {60, 40}},
                 std::to_string(l), 26.0f, Color::Rgb(170, 184, 200));
    }
    GameObject& wish = Needle(ui, dial.gameObject(), "DemandNeedle", palette::kButton, 6, 18.0f);
    GameObject& fill = Needle(ui, dial.gameObject(), "PumpNeedle", palette::kText, 7, 14.0f);
    ui.Panel("PumpDialHub", dial.gameObject(), Place{{0.5f, 0.5f}, {0, 0}, {34, 34}}, palette::kButtonDark)
        .sprite = "Circle";
    meter.customerNeedle = wish.transform();
    hub.litreMeter = meter;
    pump.needleTransform = fill.transform();
    wish.transform().localRotation = Transform::Euler({0, 0, LitreMeter::kZeroAngle});
    fill.transform().localRotation = Transform::Euler({0, 0, LitreMeter::kZeroAngle});
    ui.Label("DemandNeedleKey", b, Place{{0.5f, 1.0f}, {-150, -440}, {300, 36}}, "Wanted", 30.0f,
             palette::kButton);
    ui.Label("PumpNeedleKey", b, Place{{0.5f, 1.0f}, {150, -440}, {300, 36}}, "Pumped", 30.0f,
             palette::kText);

    // The litres counter.
    Text& litres = ui.Label("LitresCounter", b, Place{{0.5f, 1.0f}, {-40, -474}, {300, 104}}, "0", 80.0f,
                            palette::kText, Text::Align::Right);
    ui.Label("LitresUnit", b, Place{{0.5f, 1.0f}, {180, -496}, {100, 70}}, "L", 56.0f, palette::kText,
             Text::Align::Left);
    pump.speedDisplay = litres;

    // The three fuels.
    PumpPanel& view = panel.AddComponent<PumpPanel>();
    view.pump = pump;
    view.display = ctx.binding;
    void (FuelTypes::*choose[3])() = {&FuelTypes::NormalFuel, &FuelTypes::HighOctanefuel, &FuelTypes::Diesel};
    for (int i = 0; i < 3; ++i) {
        const FuelKind& fuel = kFuelKinds[static_cast<std::size_t>(i)];
        FuelTypes* p = &pump;
        auto method = choose[i];
        Button& button = ui.MakeButton(
            std::string(fuel.objectName) + "Button", b,
            Place{{0.5f, 0.0f}, {-225.0f + 225.0f * i, 300}, {210, 96}}, std::string(fuel.name),
            [p, method] { (p->*method)(); }, fuel.colour);
        // "High Octane" takes two lines; at this size both stay inside the button.
        button.gameObject().GetComponentInChildren<Text>(true)->fontSize = 36.0f;
        view.fuelButtons[static_cast<std::size_t>(i)] = button.GetComponent<Image>();
        view.fuelColours[static_cast<std::size_t>(i)] = fuel.colour;
    }

    // Hold to fill; Finish settles, sends the car on and the nozzle home.
    Image& fillControl =
        ui.Panel("FillButton", b, Place{{0.5f, 0.0f}, {-120, 180}, {420, 100}}, palette::kAccent);
    Text& fillCaption = ui.Label("FillButtonLabel", fillControl.gameObject(),
                                 Place{{0.5f, 0.5f}, {0, 0}, {400, 90}}, "Hold to Fill", 44.0f);
    view.fillCaption = fillCaption;
    HoldButton& hold = fillControl.gameObject().AddComponent<HoldButton>();
    hold.onPress.AddListener(pump, [p = &pump] { p->EnableSpeed(); });
    hold.onRelease.AddListener(pump, [p = &pump] { p->DisableSpeed(); });
    ui.MakeButton(
        "ResetButton", b, Place{{0.5f, 0.0f}, {210, 180}, {210, 100}}, "Reset",
        [p = &pump] { p->ResetMeter(); }, palette::kButtonDark);

    PutNozzleBack* home = &holder;
    ui.MakeButton("FinishButton", b, Place{{0.5f, 0.0f}, {-225, 50}, {210, 100}}, "Finish",
                  [p = &pump, h = &hub, home] {
                      p->DoneFueling();
                      if (!p->settled()) return;  // no fuel chosen yet: the panel stays
                      h->CloseMeter();
                      p->EnableNozzleCollider();
                      home->BackToHome();
                      p->DisableNozzlePlacementCollider();
                  });
    Button& close = ui.MakeButton(
        "MeterCloseButton", b, Place{{0.5f, 0.0f}, {225, 50}, {210, 100}}, "Close",
        [h = &hub] { h->CloseMeter(); }, palette::kButtonDark);
    ui.MakeButton(
        "WaveOnButton", b, Place{{0.5f, 0.0f}, {0, 50}, {210, 100}}, "Wave On",
        [bayRef = Ref<ParkSPace>(bay), h = &hub] {
            if (bayRef) bayRef->NextCar();
            h->CloseMeter();
        },
        palette::kButtonDark);

    // The out-of-stock notice, over the panel.
    Image& noFuel =
        ui.Panel("NoFuelPanel", b, Place{{0.5f, 0.0f}, {0, 420}, {660, 130}}, Color::Rgb(150, 36, 30));
    Text& noFuelText =
        ui.Label("NoFuelText", noFuel.gameObject(), Place{{0.5f, 0.5f}, {-60, 0}, {520, 110}}, "", 38.0f);
    GameObject* noFuelPanel = &noFuel.gameObject();
    ui.MakeButton(
        "NoFuelOkButton", noFuel.gameObject(), Place{{1.0f, 0.5f}, {-20, 0}, {100, 80}}, "OK",
        [noFuelPanel] { noFuelPanel->SetActive(false); }, palette::kButtonDark);
    noFuel.gameObject().SetActive(false);
    pump.noFuel = noFuel.gameObject();
    pump.notEnoughfuel = noFuelText;

    // The wrong-fuel notice on the play screen, where it stays a moment after the panel closes.
    Image& wrong = ui.Panel("WrongFuelNotice", ctx.gameplayGroup, Place{{0.5f, 1.0f}, {0, -150}, {1100, 110}},
                            Color::Rgb(170, 40, 34, 235));
    Text& wrongText =
        ui.Label("WrongFuelText", wrong.gameObject(), Place{{0.5f, 0.5f}, {0, 0}, {1060, 100}}, "", 40.0f);
    wrong.gameObject().SetActive(false);
    pump.wrongFuelNotice = wrong.gameObject();
    pump.wrongFuelText = wrongText;

    panel.SetActive(false);
    hub.meter = panel;
    ctx.escape.panels.push_back({panel, close});
}

}  // namespace

void BuildForecourt(GameplayContext& ctx) {
    Scene& scene = ctx.scene;
    GameManager& hub = ctx.hub;

    // The bay: a gate across the lane just past the pump; a car stops as its nose meets it.
    const StationPlaces& places = ctx.places.get();
    GameObject& bayObject = *places.parkSpace;
    bayObject.tag = "park";
    Trigger(bayObject, {0.3f, 1.6f, 2.6f}, {1.75f, 0.8f, 0.0f});
    AudioSource& chime = bayObject.AddComponent<AudioSource>();
    chime.clip = SoundBank::Effect(SoundEffect::CustomerReady);
    ParkSPace& bay = bayObject.AddComponent<ParkSPace>();
    hub.parkSPace = bay;

    // The pump's reach: carrying the nozzle out of it sends the nozzle home.
    GameObject& range = scene.CreateObject("PumpRange");
    range.tag = "range";
    range.transform().SetPosition(bayObject.transform().position() + glm::vec3(0.0f, 1.5f, 1.0f));
    Trigger(range, {12.0f, 3.0f, 7.0f});

    GameObject& pumpObject = *places.fuelPump;
    Nozzle nozzle = BuildNozzle(ctx, *places.pumpHolder);
    BuildHose(ctx, pumpObject, *nozzle.object);
    BuildPumpPanel(ctx, nozzle, *places.pumpHolder->GetComponent<PutNozzleBack>(), bay);

    // The paths.
    SplinePath& forecourtPath = PathOf(*places.forecourtPath);
    SplinePath& road1 = PathOf(*places.roadPath1);
    SplinePath& road2 = PathOf(*places.roadPath2);

    CarParts parts;
    parts.path = forecourtPath;
    parts.flapStates = Runtime::Current().Get<AnimatorSystem>().Load(kAnimations / "fuel_flap.json");
    parts.kit = std::make_shared<MeshKit>();  // one set of meshes and paints for every car
    GameObject& cars = scene.CreateObject("CarSpawner");
    CarSpawningSystem& spawner = cars.AddComponent<CarSpawningSystem>();
    for (const CarLook& look : CustomerCarLooks())
        spawner.spawnees.push_back(CustomerCarTemplate(look, parts));
    spawner.spawnPoint = places.carSpawnPoint->transform();
    hub.carSpawningSystem = spawner;
    // Once the first car has been served, cars come at the faster pace.
    auto rushed = std::make_shared<bool>(false);
    nozzle.pump->saleSettled.AddListener(spawner, [s = &spawner, rushed](bool) {
        if (*rushed) return;
        *rushed = true;
        s->SpawnCars();
    });
    // A car's bubble goes as it drives out of the bay.
    bay.carLeft.AddListener(bay, [](CarCustomer& car) {
        if (auto* demand = car.GetComponent<CarsDemandText>()) demand->CloseDemand();
    });

    RoadCarsSpawner& traffic = cars.AddComponent<RoadCarsSpawner>();
    for (const CarLook& look : TrafficCarLooks())
        traffic.spawnees.push_back(TrafficCarTemplate(look, parts.kit));
    traffic.spawnPoint = places.roadSpawnPoint1->transform();
    traffic.spawnPoint2 = places.roadSpawnPoint2->transform();
    traffic.roadPath1 = road1;
    traffic.roadPath2 = road2;

    // The road's two ends: what drives in is gone 3 s later.
    for (GameObject* end : {places.roadEndEast, places.roadEndWest}) {
        GameObject& o = *end;
        const float inward = o.transform().position().x > 0 ? -6.0f : 6.0f;
        Trigger(o, {4.0f, 3.0f, 3.0f}, {inward, 1.2f, 0.0f});
        o.AddComponent<DestroyCars>();
    }
}
