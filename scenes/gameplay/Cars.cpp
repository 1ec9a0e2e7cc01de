#include "scenes/gameplay/Cars.h"

#include <string>

#include <glm/glm.hpp>

#include "forecourt/CarBrakes.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/CarInteract.h"
#include "forecourt/CarTyresRotate.h"
#include "forecourt/Carcollider.h"
#include "forecourt/CarsDemandText.h"
#include "forecourt/OpenTank.h"
#include "forecourt/Tank.h"
#include "platform/Scene.h"
#include "platform/anim/Animator.h"
#include "platform/path/SplineFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UI.h"
#include "scenes/gameplay/MeshKit.h"

namespace {

constexpr Color kTyre = Color::Rgb(34, 36, 40);
constexpr Color kRim = Color::Rgb(196, 200, 206);
constexpr Color kGlass = Color::Rgb(120, 170, 205, 200);
constexpr Color kTrim = Color::Rgb(46, 50, 58);
constexpr Color kHeadlight = Color::Rgb(255, 248, 214);
constexpr Color kTailLight = Color::Rgb(214, 40, 36);
constexpr Color kHighlight = Color::Rgb(255, 214, 64);
constexpr Color kCap = Color::Rgb(30, 30, 34);

// The measurements of a body shape: length, width, the lower body's height, the cabin's span along
// the car and its height, and whether the back is an open bed.
struct Shape {
    float length, width, bodyHeight, cabinFrom, cabinTo, cabinHeight;
    bool bed;
    float wheelRadius;
};

Shape ShapeOf(CarShape s) {
    switch (s) {
        case CarShape::Hatchback:
            return {3.8f, 1.72f, 0.62f, -1.55f, 0.55f, 0.58f, false, 0.32f};
        case CarShape::Saloon:
            return {4.5f, 1.8f, 0.6f, -1.0f, 0.9f, 0.56f, false, 0.33f};
        case CarShape::Pickup:
            return {5.0f, 1.9f, 0.78f, 0.1f, 1.45f, 0.7f, true, 0.4f};
    }
    return {4.0f, 1.8f, 0.6f, -1.0f, 0.8f, 0.6f, false, 0.33f};
}

GameObject& Part(Scene& s, MeshKit& k, const std::string& name, Transform& parent, MeshRef mesh, Color c,
                 glm::vec3 at, bool unlit = false) {
    GameObject& o = s.CreateObject(name, &parent);
    o.transform().localPosition = at;
    o.AddComponent<MeshRenderer>(std::move(mesh), k.Paint(c, unlit));
    return o;
}

// A wheel: the wheel object turns about its own x axis (the axle); the tyre and rim lie across it.
void Wheel(Scene& s, MeshKit& k, Transform& car, const std::string& name, glm::vec3 at, float radius) {
    GameObject& wheel = s.CreateObject(name, &car);
    wheel.transform().localPosition = at;
    GameObject& tyre = Part(s, k, name + "Tyre", wheel.transform(), k.Cylinder(radius, 0.24f, 14), kTyre, {});
    tyre.transform().localRotation = Transform::Euler({0.0f, 0.0f, 90.0f});
    const float side = at.x < 0 ? -1.0f : 1.0f;
    GameObject& rim = Part(s, k, name + "Rim", wheel.transform(), k.Cylinder(radius * 0.55f, 0.05f, 10), kRim,
                           {side * 0.11f, 0, 0});
    rim.transform().localRotation = Transform::Euler({0.0f, 0.0f, 90.0f});
    // A spoke, so the spin can be seen when the frame rate lets it.
    Part(s, k, name + "Spoke", wheel.transform(), k.Box({0.06f, radius * 1.0f, 0.08f}), kTrim,
         {side * 0.125f, 0, 0});
}

GameObject& Body(Scene& s, MeshKit& k, const std::string& name, const CarLook& look) {
    const Shape sh = ShapeOf(look.shape);
    GameObject& car = s.CreateObject(name);
    Transform& t = car.transform();
    const float hx = sh.width * 0.5f, hz = sh.length * 0.5f, r = sh.wheelRadius;
    // The first four children: the wheels, their outer sides a little proud of the body and its skirt
    // (in the plane of either they would draw through it in stripes).
    const float wheelX = hx - 0.105f;
    Wheel(s, k, t, "WheelFrontLeft", {-wheelX, r, hz - 0.85f}, r);
    Wheel(s, k, t, "WheelFrontRight", {wheelX, r, hz - 0.85f}, r);
    Wheel(s, k, t, "WheelRearLeft", {-wheelX, r, -hz + 0.85f}, r);
    Wheel(s, k, t, "WheelRearRight", {wheelX, r, -hz + 0.85f}, r);

    const float bodyBottom = r * 0.75f;
    const float bodyTop = bodyBottom + sh.bodyHeight;
    Part(s, k, "BodyLower", t, k.Box({sh.width, sh.bodyHeight, sh.length}), look.paint,
         {0, bodyBottom + sh.bodyHeight * 0.5f, 0});
    Part(s, k, "Skirt", t, k.Box({sh.width + 0.02f, 0.12f, sh.length - 0.3f}), kTrim,
         {0, bodyBottom + 0.055f, 0});  // a little below the body's underside, not in its plane
    for (float z : {hz + 0.03f, -hz - 0.03f})
        Part(s, k, "Bumper", t, k.Box({sh.width - 0.1f, 0.16f, 0.1f}), kTrim, {0, bodyBottom + 0.1f, z});
    // The cabin: a painted roof over glass all round.
    const float cabinLength = sh.cabinTo - sh.cabinFrom;
    const float cabinMid = (sh.cabinFrom + sh.cabinTo) * 0.5f;
    Part(s, k, "Glass", t, k.Box({sh.width - 0.14f, sh.cabinHeight * 0.8f, cabinLength}), kGlass,
         {0, bodyTop + sh.cabinHeight * 0.4f, cabinMid});
    Part(s, k, "Roof", t, k.Box({sh.width - 0.1f, 0.1f, cabinLength + 0.1f}), look.paint,
         {0, bodyTop + sh.cabinHeight * 0.85f, cabinMid});
    for (float x : {-1.0f, 1.0f})
        Part(s, k, "Pillar", t, k.Box({0.06f, sh.cabinHeight * 0.8f, 0.1f}), look.paint,
             {x * (hx - 0.09f), bodyTop + sh.cabinHeight * 0.4f, sh.cabinFrom + 0.05f});
    if (sh.bed) {
        // An open load bed behind the cab.
        Part(s, k, "BedFloor", t, k.Box({sh.width - 0.2f, 0.05f, hz + sh.cabinFrom - 0.1f}), kTrim,
             {0, bodyTop + 0.01f, (-hz + sh.cabinFrom) * 0.5f});
        for (float x : {-1.0f, 1.0f})
            Part(s, k, "BedSide", t, k.Box({0.08f, 0.3f, hz + sh.cabinFrom}), look.paint,
                 {x * (hx - 0.04f), bodyTop + 0.15f, (-hz + sh.cabinFrom) * 0.5f});
        // Between the bed's sides, not across their ends.
        Part(s, k, "Tailgate", t, k.Box({sh.width - 0.16f, 0.3f, 0.08f}), look.paint,
             {0, bodyTop + 0.15f, -hz + 0.04f});
    }
    for (float x : {-1.0f, 1.0f}) {
        Part(s, k, "Headlight", t, k.Box({0.32f, 0.12f, 0.04f}), kHeadlight,
             {x * (hx - 0.3f), bodyTop - 0.16f, hz + 0.01f}, true);
        Part(s, k, "TailLight", t, k.Box({0.28f, 0.12f, 0.04f}), kTailLight,
             {x * (hx - 0.3f), bodyTop - 0.16f, -hz - 0.01f}, true);
    }
    return car;
}

Rigidbody& Kinematic(GameObject& o) {
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    return rb;
}

BoxCollider& Trigger(GameObject& o, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    BoxCollider& c = o.AddComponent<BoxCollider>();
    c.isTrigger = true;
    c.size = size;
    c.center = center;
    return c;
}

// The solid body the player bumps into, a little inside the car's trigger. It has a kinematic body of
// its own, so what it meets is none of the car's business (only the car's triggers meet the bay, the
// queue and the road's end), and the probe's ray passes it: the car's trigger, the flap and the filler
// stand in front of it and are reported as themselves.
void SolidBody(Scene& s, GameObject& car, const Shape& sh) {
    GameObject& o = s.CreateObject("CarSolid", &car.transform());
    BoxCollider& c = o.AddComponent<BoxCollider>();
    c.size = {sh.width - 0.3f, 1.0f, sh.length - 0.2f};
    c.center = {0, 0.9f, 0};
    c.ignoreRaycast = true;
    c.pushesCharacters = true;  // a car parking where the player stands shoves the player aside
    Kinematic(o);
}

// The fuel flap on the left rear side, the filler behind it and their behaviours.
void FlapAndFiller(Scene& s, MeshKit& k, GameObject& car, const Shape& sh, const CarParts& parts) {
    const float hx = sh.width * 0.5f;
    const float y = sh.wheelRadius * 0.75f + sh.bodyHeight * 0.62f;
    const float z = -sh.length * 0.5f + 1.45f;
    // The filler: a dark cap ringed by the highlight, standing just proud of the body.
    GameObject& filler = s.CreateObject("FuelFiller", &car.transform());
    filler.transform().localPosition = {-hx - 0.012f, y, z};
    // The nozzle takes the filler's pose on arrival: its forward points into the car.
    filler.transform().localRotation = Transform::Euler({0.0f, 90.0f, 0.0f});
    auto highlight = Material::Create(kHighlight);
    highlight->transparent = true;
    highlight->unlit = true;
    filler.AddComponent<MeshRenderer>(k.Box({0.2f, 0.2f, 0.02f}), highlight);
    BoxCollider& fillerCollider = filler.AddComponent<BoxCollider>();
    fillerCollider.size = {0.24f, 0.24f, 0.1f};
    fillerCollider.pushesCharacters = true;
    fillerCollider.SetEnabled(false);
    Kinematic(filler);
    Tank& tank = filler.AddComponent<Tank>();
    tank.info = "Put the nozzle in the tank";
    GameObject& cap =
        Part(s, k, "FillerCap", filler.transform(), k.Cylinder(0.05f, 0.04f, 10), kCap, {0, 0, -0.01f});
    cap.transform().localRotation = Transform::Euler({90.0f, 0.0f, 0.0f});

    // The flap swings open about its rear edge (the "open tank" state turns its hinge about y).
    GameObject& hinge = s.CreateObject("FuelFlapHinge", &car.transform());
    hinge.transform().localPosition = {-hx - 0.03f, y, z - 0.14f};
    Animator& anim = hinge.AddComponent<Animator>();
    anim.controller = parts.flapStates;
    anim.applyRootMotion = false;
    GameObject& flap = s.CreateObject("FuelFlap", &hinge.transform());
    flap.transform().localPosition = {0.0f, 0.0f, 0.14f};
    flap.AddComponent<MeshRenderer>(k.Box({0.025f, 0.24f, 0.26f}), k.Paint(Color{0.0f, 0.0f, 0.0f, 1.0f}));
    BoxCollider& flapCollider = flap.AddComponent<BoxCollider>();
    flapCollider.size = {0.08f, 0.3f, 0.32f};
    flapCollider.pushesCharacters = true;  // no step up the car's side
    Kinematic(flap);
    OpenTank& open = flap.AddComponent<OpenTank>();
    open.info = "Open the fuel flap";
    open.tankDoor = hinge;
    open.tankInner = fillerCollider;
}

// The bubble over the roof that says what the car wants; hidden until the car stands at the bay.
void DemandBubble(Scene& s, GameObject& car, const Shape& sh, CarCustomer& customer, CarsDemandText& demand) {
    GameObject& bubble = s.CreateObject("DemandBubble", &car.transform());
    // Low over the roof and not too large, so from beside the pump it sits in the view, under the
    // head-up display's top row rather than behind it.
    bubble.transform().localPosition = {0, sh.wheelRadius * 0.75f + sh.bodyHeight + sh.cabinHeight + 0.5f, 0};
    Canvas& canvas = bubble.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    canvas.referenceResolution = {360.0f, 170.0f};
    canvas.worldScale = 0.0045f;
    auto element = [&](const std::string& name, GameObject& parent, glm::vec2 pos,
                       glm::vec2 size) -> GameObject& {
        GameObject& o = s.CreateObject(name, &parent.transform());
        UIRect& r = o.AddComponent<UIRect>();
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return o;
    };
    GameObject& back = element("DemandBack", bubble, {0, 0}, {360, 170});
    back.AddComponent<Image>().color = Color::Rgb(250, 248, 240, 240);
    GameObject& band = element("DemandBand", back, {0, 58}, {360, 54});
    band.AddComponent<Image>().color = Color::Rgb(28, 150, 150);
    GameObject& fuel = element("DemandFuel", band, {0, 0}, {350, 54});
    Text& fuelText = fuel.AddComponent<Text>();
    fuelText.fontSize = 40.0f;
    fuelText.color = Color::Rgb(255, 255, 255);
    GameObject& litres = element("DemandLitres", back, {-30, -30}, {200, 90});
    Text& litresText = litres.AddComponent<Text>();
    litresText.fontSize = 76.0f;
    litresText.color = Color::Rgb(30, 34, 44);
    litresText.alignment = Text::Align::Right;
    GameObject& unit = element("DemandUnit", back, {110, -38}, {100, 70});
    Text& unitText = unit.AddComponent<Text>();
    unitText.text = "L";
    unitText.fontSize = 52.0f;
    unitText.color = Color::Rgb(30, 34, 44);
    customer.fuelTypetext = fuelText;
    customer.litreAmounttext = litresText;
    customer.demandCanvas = bubble;
    demand.demandCanvas = bubble;
    bubble.SetActive(false);
}

std::string NameOf(const CarLook& look) {
    switch (look.shape) {
        case CarShape::Hatchback:
            return "Hatchback";
        case CarShape::Saloon:
            return "Saloon";
        case CarShape::Pickup:
            return "Pickup";
    }
    return "Car";
}

}  // namespace

Template CustomerCarTemplate(const CarLook& look, const CarParts& parts) {
    return Template{
        NameOf(look),
        [look, parts, kit = parts.kit ? parts.kit : std::make_shared<MeshKit>()](Scene& s) -> GameObject& {
            const Shape sh = ShapeOf(look.shape);
            GameObject& car = Body(s, *kit, NameOf(look), look);
            car.tag = "Car";
            // The "Car" trigger stays inside the body's sides, so the flap and filler stand
            // in front of it for the probe's ray.
            Trigger(car, {sh.width - 0.2f, 1.2f, sh.length}, {0, 0.9f, 0});
            Kinematic(car);
            SolidBody(s, car, sh);
            SplineFollower& follower = car.AddComponent<SplineFollower>();
            follower.path = parts.path;
            follower.speed = 6.0f;
            follower.startOnItsOwn = true;
            car.AddComponent<CarTyresRotate>();
            car.AddComponent<CarBrakes>();
            CarCustomer& customer = car.AddComponent<CarCustomer>();
            customer.fuelTypes = look.shape == CarShape::Pickup
                                     ? std::vector<std::string>{"Diesel", "Normal"}
                                     : std::vector<std::string>{"Normal", "High Octane", "Diesel"};
            CarsDemandText& demand = car.AddComponent<CarsDemandText>();
            car.AddComponent<CarInteract>().info = "Car";

            GameObject& front = s.CreateObject("FrontSensor", &car.transform());
            front.transform().localPosition = {0, 0.7f, sh.length * 0.5f + 0.55f};
            Trigger(front, {1.0f, 0.8f, 0.7f}).ignoreRaycast = true;
            Kinematic(front);
            front.AddComponent<Carcollider>();
            GameObject& back = s.CreateObject("BackCollider", &car.transform());
            back.tag = "back";
            back.transform().localPosition = {0, 0.7f, -sh.length * 0.5f - 0.25f};
            Trigger(back, {1.4f, 0.8f, 0.4f}).ignoreRaycast = true;
            Kinematic(back);

            FlapAndFiller(s, *kit, car, sh, parts);
            DemandBubble(s, car, sh, customer, demand);
            return car;
        }};
}

Template TrafficCarTemplate(const CarLook& look, std::shared_ptr<MeshKit> kit) {
    if (!kit) kit = std::make_shared<MeshKit>();
    return Template{NameOf(look), [look, kit](Scene& s) -> GameObject& {
                        const Shape sh = ShapeOf(look.shape);
                        GameObject& car = Body(s, *kit, NameOf(look), look);
                        car.tag = "road";
                        Trigger(car, {sh.width - 0.2f, 1.2f, sh.length}, {0, 0.9f, 0}).ignoreRaycast = true;
                        Kinematic(car);
                        SolidBody(s, car, sh);
                        SplineFollower& follower = car.AddComponent<SplineFollower>();
                        follower.speed = 13.0f;
                        follower.startOnItsOwn = false;
                        car.AddComponent<CarTyresRotate>();
                        return car;
                    }};
}

std::vector<CarLook> CustomerCarLooks() {
    return {{CarShape::Hatchback, Color::Rgb(214, 64, 56)}, {CarShape::Saloon, Color::Rgb(58, 110, 196)},
            {CarShape::Pickup, Color::Rgb(236, 178, 44)},   {CarShape::Hatchback, Color::Rgb(72, 168, 96)},
            {CarShape::Saloon, Color::Rgb(236, 236, 230)},  {CarShape::Pickup, Color::Rgb(120, 84, 160)}};
}

std::vector<CarLook> TrafficCarLooks() {
    return {{CarShape::Saloon, Color::Rgb(44, 48, 60)},
            {CarShape::Hatchback, Color::Rgb(232, 120, 40)},
            {CarShape::Pickup, Color::Rgb(96, 130, 80)},
            {CarShape::Saloon, Color::Rgb(170, 40, 60)},
            {CarShape::Hatchback, Color::Rgb(90, 170, 210)}};
}
