// Walk-in customers: the spawner with its starting places outside the shop, and the customer template
// it copies (a person on a skeleton with its animator and hand IK, a navigation agent and obstacle,
// the trading behaviour and the head-up demand with its patience cue).
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "platform/Runtime.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/FullBodyIKSolver.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/gameplay/GameplayContext.h"
#include "scenes/people/PersonBuilder.h"
#include "scenes/people/Wardrobe.h"
#include "shop/Customer.h"
#include "shop/CustomerAgent.h"
#include "shop/CustomerDemandTextRotation.h"
#include "shop/DynamicSkins.h"
#include "shop/HeadUpIcon.h"
#include "shop/PatienceCue.h"
#include "shop/Spawner.h"
#include "shop/StateIK.h"

#ifndef ROADSTOP_ASSETS_DIR
#define ROADSTOP_ASSETS_DIR "assets"
#endif

namespace {

// The head-up card: its size in its own pixels, one pixel's size in metres, and its middle's height.
constexpr glm::vec2 kHeadUpSize{480.0f, 110.0f};
constexpr float kHeadUpScale = 0.0018f;
constexpr float kHeadUpHeight = 1.9f;

// How near its place to stand a customer must be for its hands to reach the counter top.
constexpr float kHandRestReach = 0.45f;

// What every copy of the template shares, loaded once when the scene is built.
struct CustomerData {
    Wardrobe wardrobe;
    CustomerNames names;
    PersonKit kit;
    std::shared_ptr<const AnimatorController> controller;
};

// The head-up over a waiting customer: one card with the product's icon, its wish ("Wanna Buy: " /
// "Wanna Sell: ") and the patience ring; it turns to the player. Small and low over the head, so from
// the shop floor by its counter (about 1.4 m away, looking level) the whole card stays in view under the
// display's top row, on a phone held upright too.
void BuildHeadUp(Scene& scene, UiBuilder& ui, GameObject& root, Customer& customer) {
    GameObject& headUp = scene.CreateObject("HeadUp", &root.transform());
    headUp.transform().localPosition = {0.0f, kHeadUpHeight, 0.0f};
    headUp.AddComponent<CustomerDemandTextRotation>();
    Canvas& canvas = headUp.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    canvas.referenceResolution = kHeadUpSize;
    canvas.worldScale = kHeadUpScale;
    // The card's back fills the canvas; what it holds lies over it (beside it in the hierarchy, so the
    // names stay "HeadUp/HeadUpText"...).
    ui.Panel("HeadUpBack", headUp, Place{{0.5f, 0.5f}, {0, 0}, kHeadUpSize}, Color::Rgb(16, 24, 36, 215));
    GameObject& card = headUp;
    // The product's icon on a light tile at the card's left.
    Image& tile =
        ui.Panel("ProductIconBack", card, Place{{0.0f, 0.5f}, {12, 0}, {88, 88}}, Color::Rgb(236, 232, 220));
    Image& icon = ui.Panel("ProductIcon", tile.gameObject(), Place{{0.5f, 0.5f}, {0, 0}, {76, 76}},
                           Color{0.0f, 0.0f, 0.0f, 0.0f});
    SpriteRenderer& sprite = icon.gameObject().AddComponent<SpriteRenderer>();
    sprite.SetEnabled(false);  // drawn in the card by HeadUpIcon
    HeadUpIcon& mirror = icon.gameObject().AddComponent<HeadUpIcon>();
    mirror.source = sprite;
    mirror.image = icon;
    Text& info = ui.Label("HeadUpText", card, Place{{0.0f, 0.5f}, {112, 0}, {262, 90}}, "", 40.0f,
                          palette::kText, Text::Align::Left);
    info.shadow = false;  // on the head-up's own dark box a shadow would not show
    Image& ringBack =
        ui.Panel("PatienceRingBack", card, Place{{1.0f, 0.5f}, {-14, 0}, {84, 84}}, Color::Rgb(60, 70, 84));
    ringBack.sprite = "Circle";
    Image& ring = ui.Panel("PatienceRing", card, Place{{1.0f, 0.5f}, {-14, 0}, {84, 84}}, Color::White());
    ring.sprite = "Circle";
    ring.type = Image::Type::Filled;
    ring.fillMethod = Image::FillMethod::Radial360;
    Text& warning =
        ui.Label("PatienceWarning", card, Place{{1.0f, 0.5f}, {-14, 0}, {84, 84}}, "", 60.0f, palette::kText);
    PatienceCue& cue = headUp.AddComponent<PatienceCue>();
    cue.customer = customer;
    cue.ring = ring;
    cue.warning = warning;

    customer.headUp = headUp;
    customer.info = info;
    customer.productGraphics = sprite;
}

GameObject& BuildCustomer(Scene& scene, CustomerData& data) {
    UiBuilder ui(scene);
    GameObject& root = scene.CreateObject("Customer");
    root.tag = "Customer";
    // The probe finds the customer by this collider, on the object that carries its behaviour.
    BoxCollider& body = root.AddComponent<BoxCollider>();
    body.size = {0.62f, 1.8f, 0.5f};
    body.center = {0.0f, 0.9f, 0.0f};

    NavMeshAgent& agent = root.AddComponent<NavMeshAgent>();
    agent.radius = 0.32f;
    agent.height = 1.8f;
    agent.speed = 1.3f;
    agent.acceleration = 6.0f;
    agent.stoppingDistance = 0.3f;
    agent.updateRotation = false;  // the walk turns the customer itself, toward the path
    NavMeshObstacle& obstacle = root.AddComponent<NavMeshObstacle>();
    obstacle.SetEnabled(false);

    Animator& animator = root.AddComponent<Animator>();
    animator.controller = data.controller;
    Customer& customer = root.AddComponent<Customer>();
    CustomerAgent& walker = root.AddComponent<CustomerAgent>();
    walker.agent = agent;
    walker.animator = animator;
    walker.obstacle = obstacle;
    customer.ai = walker;

    GameObject& lookAt = scene.CreateObject("LookAt", &root.transform());
    lookAt.transform().localPosition = {0.0f, 1.55f, 0.0f};
    customer.lookAt = lookAt.transform();

    BuildCustomerLooks(scene, root, data.wardrobe, data.names, data.kit);

    // While it waits at a counter its hands rest on the counter top in front of it.
    FullBodyIKSolver& ik = root.AddComponent<FullBodyIKSolver>();
    StateIK& rest = root.AddComponent<StateIK>();
    rest.ikSolver = ik;
    GameObject& left = scene.CreateObject("LeftHandRest", &root.transform());
    left.transform().localPosition = {-0.24f, 1.02f, 0.5f};
    GameObject& right = scene.CreateObject("RightHandRest", &root.transform());
    right.transform().localPosition = {0.24f, 1.02f, 0.5f};
    rest.leftHand = left.transform();
    rest.rightHand = right.transform();
    rest.SetEnabled(false);
    // Only at the counter itself: one kept a little way off by the others already there stands with
    // its hands down rather than reaching into the air.
    StateIK* restPtr = &rest;
    CustomerAgent* walkerPtr = &walker;
    walker.standing.AddListener(rest, [restPtr, walkerPtr](bool standing) {
        const Transform* place = walkerPtr->target.get();
        glm::vec3 off = place ? place->position() - walkerPtr->transform().position() : glm::vec3(1e3f);
        off.y = 0.0f;
        restPtr->SetEnabled(standing && glm::length(off) < kHandRestReach);
    });

    BuildHeadUp(scene, ui, root, customer);
    return root;
}

}  // namespace

void BuildCustomers(GameplayContext& ctx) {
    Scene& scene = ctx.scene;
    auto data = std::make_shared<CustomerData>();
    data->wardrobe = Wardrobe::Load(Wardrobe::DefaultFile());
    data->names = CustomerNames::Load(CustomerNames::DefaultFile());
    data->controller = Runtime::Current().Get<AnimatorSystem>().Load(
        std::filesystem::path(ROADSTOP_ASSETS_DIR) / "animations" / "customer.json");

    GameObject& spawnerObject = scene.CreateObject("Spawner");
    Spawner& spawner = spawnerObject.AddComponent<Spawner>();
    spawner.customerTemplate =
        Template{"Customer", [data](Scene& s) -> GameObject& { return BuildCustomer(s, *data); }};
    for (GameObject* place : ctx.places->customerSpawns)
        spawner.startingPositions.emplace_back(&place->transform());
    ctx.hub.spawner = spawner;
}
