// The player: a first-person body on a character controller with the camera on a pitching pivot, the
// interaction probe with its button in the on-screen control buttons, and a loose crate near the start
// that can be carried and thrown down with the "Drop" button.
#include <string>

#include "core/GameManager.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshWalkable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/FirstPersonController.h"
#include "player/Interactor.h"
#include "player/PickupSystem.h"
#include "player/PlayerInputs.h"
#include "player/ShownWhileCarried.h"
#include "scenes/gameplay/GameplayContext.h"

namespace {

constexpr float kEyeHeight = 1.6f;
const glm::vec3 kDefaultStart{0.0f, 0.0f, -6.0f};

// A camera the station part already placed at the player's start, to be reused as the player's eye.
Camera* PlacedMainCamera(Scene& scene) {
    for (auto& o : scene.objects())
        for (auto& c : o->components())
            if (auto* cam = dynamic_cast<Camera*>(c.get());
                cam && (cam->isMain || o->CompareTag("MainCamera")))
                return cam;
    return nullptr;
}

bool SceneHasSolidGround(Scene& scene) {
    for (auto& o : scene.objects())
        for (auto& c : o->components())
            if (auto* b = dynamic_cast<BoxCollider*>(c.get()); b && !b->isTrigger) return true;
    return false;
}

}  // namespace

void BuildPlayer(GameplayContext& ctx) {
    Scene& scene = ctx.scene;
    UiBuilder& ui = ctx.ui;

    Camera* placed = PlacedMainCamera(scene);
    glm::vec3 start = kDefaultStart;
    float yaw = 0.0f;
    if (placed) {
        start = placed->transform().position() - glm::vec3(0.0f, kEyeHeight, 0.0f);
        yaw = placed->transform().eulerAngles().y;
    }
    if (!SceneHasSolidGround(scene)) {
        // No station built yet: a plain yard so the body has something to stand on.
        GameObject& yard = scene.CreateObject("PlayerYard", &ctx.environment.transform());
        yard.transform().SetPosition(start + glm::vec3(0.0f, -0.5f, 0.0f));
        yard.AddComponent<BoxCollider>().size = glm::vec3(40.0f, 1.0f, 40.0f);
        yard.AddComponent<NavMeshWalkable>();
        yard.transform().localScale = glm::vec3(1.0f);
        yard.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(40.0f, 1.0f, 40.0f)),
                                        Material::Create(Color::Rgb(120, 124, 128)));
    }

    GameObject& body = scene.CreateObject("Player");
    body.tag = "player";
    body.transform().SetPosition(start);
    body.transform().SetEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
    auto& controller = body.AddComponent<CharacterController>();
    controller.radius = 0.35f;
    controller.height = 1.8f;
    controller.center = glm::vec3(0.0f, 0.9f, 0.0f);
    controller.stepOffset = 0.3f;
    // Customers walk round the player as round one another.
    auto& obstacle = body.AddComponent<NavMeshObstacle>();
    obstacle.radius = 0.4f;
    obstacle.height = 1.8f;
    PlayerInputs& inputs = body.AddComponent<PlayerInputs>();
    auto& fpc = body.AddComponent<FirstPersonController>();

    GameObject& pivot = scene.CreateObject("PlayerCameraRoot", &body.transform());
    pivot.transform().localPosition = glm::vec3(0.0f, kEyeHeight, 0.0f);
    fpc.cameraTarget = pivot;
    GameObject* eye = nullptr;
    if (placed) {
        eye = &placed->gameObject();
        eye->transform().SetParent(&pivot.transform(), false);
    } else {
        eye = &scene.CreateObject("FPSCamera", &pivot.transform());
        eye->tag = "MainCamera";
        eye->AddComponent<Camera>().isMain = true;
    }
    eye->transform().localPosition = glm::vec3(0.0f);
    eye->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    GameObject& anchor = scene.CreateObject("GunContainer", &eye->transform());
    // Low and to the right, at its natural size: what hangs here (the nozzle, a carried parcel) keeps
    // its own scale when it is put down again, and a carried crate keeps to a corner of the view.
    anchor.transform().localPosition = glm::vec3(0.5f, -0.45f, 1.3f);
    ctx.player.Make({&inputs, &anchor});

    ctx.hub.player = body.transform();
    ctx.hub.fpscam = eye->transform();
    ctx.hub.FirstPersonController = fpc;

    // The probe and its two buttons, bottom right above the other control buttons.
    auto& interactor = scene.CreateObject("Interactor").AddComponent<Interactor>();
    Button& interact = ui.MakeButton("InteractionButton", ctx.controlButtons,
                                     Place{{1.0f, 0.0f}, {-60, 300}, {420, 110}, {1.0f, 0.0f}}, "",
                                     [probe = Ref<Interactor>(interactor)] {
                                         if (probe) probe->Interact();
                                     });
    Button& nozle = ui.MakeButton("NozleInteractButton", ctx.controlButtons,
                                  Place{{1.0f, 0.0f}, {-60, 430}, {420, 110}, {1.0f, 0.0f}}, "",
                                  [probe = Ref<Interactor>(interactor)] {
                                      if (probe) probe->NozleInteract();
                                  });
    nozle.gameObject().SetActive(false);
    interactor.interactionButton = interact.gameObject();
    ctx.hud.GetComponent<Canvas>()->interactionButton = interact;
    interactor.interactionInfo =
        interact.transform().Find("InteractionButtonLabel")->gameObject().GetComponent<Text>();
    interactor.nozleInteractButton = nozle.gameObject();
    interactor.nozleInteractionInfo =
        nozle.transform().Find("NozleInteractButtonLabel")->gameObject().GetComponent<Text>();

    // A loose crate (a small parcel, so it keeps to a corner of the view when carried) two steps ahead
    // of the start.
    GameObject& crate = scene.CreateObject("Crate");
    crate.transform().SetPosition(body.transform().TransformPoint(glm::vec3(0.8f, 0.25f, 2.0f)));
    auto& box = crate.AddComponent<BoxCollider>();
    box.size = glm::vec3(0.22f);
    auto& rb = crate.AddComponent<Rigidbody>();
    rb.mass = 2.0f;
    crate.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(0.22f)), Material::Create(Color::Rgb(176, 124, 70)));
    auto& pickup = crate.AddComponent<PickupSystem>();
    pickup.info = "Crate";
    pickup.rb = rb;
    pickup.coll = box;
    pickup.gunContainer = anchor.transform();
    pickup.fpscam = eye->transform();
    pickup.dropForwardForce = 6.0f;
    pickup.dropUpwordForce = 2.0f;
    Button& drop = ui.MakeButton("DropButton", ctx.controlButtons,
                                 Place{{1.0f, 0.0f}, {-500, 300}, {200, 110}, {1.0f, 0.0f}}, "Drop",
                                 [crateRef = Ref<PickupSystem>(pickup)] {
                                     if (crateRef) crateRef->Drop();
                                 });
    auto& dropSwitch = crate.AddComponent<ShownWhileCarried>();
    dropSwitch.item = pickup;
    dropSwitch.target = drop.gameObject();
    drop.gameObject().SetActive(pickup.equipped);
}
