// The first play's tutorial laid out in the station: the instruction banner under the display's top
// rows with its "Skip tutorial" button, the steps' objects and the events that move the steps on.
//
//   step 0  footprints from the player's start and an arrow over the pump; a trigger volume round the
//           pump. The player starts facing the pump with the view held still, so walking straight ahead
//           is enough to reach it. Entering the volume moves on to step 1, makes the nozzle reachable
//           and lets the view turn.
//   step 1  an arrow over the nozzle in its holder.
//   step 2  a frame round the fuel buttons on the pump panel (opening a car's fuel flap shows it).
//   step 3  an arrow over the fuel flap of the car at the bay (picking up the nozzle shows it, unless
//           the flap was opened first and the fuel choice is already shown).
//   last    the tutorial car's sale settled, or the skip button: every marker hidden, the tutorial
//           finished, and the held-back screen buttons usable.
//
// Built after the player (the controller must start after the player's inputs), the forecourt, the shop
// and the display, whose objects it wires.
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "core/GameManager.h"
#include "core/UIBinding.h"
#include "flow/TimelineManager.h"
#include "flow/Tutorial.h"
#include "flow/TutorialManager.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/FuelTypes.h"
#include "forecourt/ParkSPace.h"
#include "forecourt/PickObjects.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerInputs.h"
#include "player/TriggerRelay.h"
#include "scenes/gameplay/GameplayContext.h"

namespace {

constexpr Color kMarker = Color::Rgb(255, 176, 32);
constexpr Color kFootprint = Color::Rgb(250, 236, 190);

// A step's arrow: it hovers over what it points at, bobbing and turning slowly so that it catches the
// eye. With `bay` set it hovers over the fuel flap of the car standing in the bay (over `rest` while
// no car stands there).
class StepArrow : public Behaviour {
public:
    glm::vec3 rest{0.0f};
    float lift = 0.0f;
    Ref<ParkSPace> bay;

    void Update() override {
        time_ += Time::deltaTime();
        glm::vec3 at = rest;
        if (ParkSPace* b = bay.get()) {
            CarCustomer* car = b->car.get();
            if (car != car_.get()) {
                car_ = car;
                flap_ = car ? car->transform().Find("FuelFlapHinge") : nullptr;
            }
            if (Transform* f = flap_.get()) at = f->position() + glm::vec3(0.0f, lift, 0.0f);
        }
        transform().SetPosition(at + glm::vec3(0.0f, 0.12f * std::sin(time_ * 3.0f), 0.0f));
        transform().SetEulerAngles(glm::vec3(0.0f, time_ * 60.0f, 0.0f));
    }

private:
    float time_ = 0.0f;
    Ref<CarCustomer> car_;
    Ref<Transform> flap_;
};

// Keeps the banner's group hidden while the display gives way to a camera shot (a trade, the unlock
// show). The pump panel's hold of the display leaves the banner in view: its text is about the panel.
class BannerBesideThePumpPanel : public Behaviour {
public:
    Ref<GameObject> group;
    Ref<UIBinding> display;

    void LateUpdate() override {
        GameObject* g = group.get();
        const UIBinding* d = display.get();
        if (!g || !d) return;
        const bool shot = d->heldBy(UiHold::Trade) || d->heldBy(UiHold::UnlockShow);
        if (g->activeSelf() == shot) g->SetActive(!shot);
    }
};

// A downward arrow `length` long: a shaft and a four-sided head whose point is at the object's origin.
MeshRef ArrowMesh(float length) {
    const float head = length * 0.45f;
    const float shaft = length - head;
    auto at = [](float y) { return glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, y, 0.0f)); };
    return Mesh::Merge(
        {{Mesh::TaperedBox({0.0f, 0.0f}, {length * 0.42f, length * 0.42f}, head), at(head * 0.5f)},
         {Mesh::Box({length * 0.16f, shaft, length * 0.16f}), at(head + shaft * 0.5f)}},
        "TutorialArrow");
}

GameObject& Arrow(Scene& scene, const std::string& name, GameObject& step, float length, glm::vec3 rest) {
    GameObject& arrow = scene.CreateObject(name, &step.transform());
    arrow.transform().SetPosition(rest);
    auto paint = Material::Create(kMarker);
    paint->unlit = true;
    arrow.AddComponent<MeshRenderer>(ArrowMesh(length), paint).castShadows = false;
    arrow.AddComponent<StepArrow>().rest = rest;
    return arrow;
}

// Footprints on the ground from `from` along `forward`, `count` of them, left and right in turn.
GameObject& FootSteps(Scene& scene, GameObject& parent, glm::vec3 from, glm::vec3 forward, int count) {
    GameObject& steps = scene.CreateObject("TutorialFootSteps", &parent.transform());
    forward = glm::normalize(glm::vec3(forward.x, 0.0f, forward.z));
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    auto print = Mesh::Box({0.12f, 0.012f, 0.27f});
    auto paint = Material::Create(kFootprint);
    for (int i = 0; i < count; ++i) {
        GameObject& foot = scene.CreateObject("TutorialFootStep", &steps.transform());
        const float side = i % 2 == 0 ? -0.14f : 0.14f;
        foot.transform().SetPosition(from + forward * (1.2f + 0.7f * static_cast<float>(i)) + right * side +
                                     glm::vec3(0.0f, 0.085f, 0.0f));
        foot.transform().SetEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
        foot.AddComponent<MeshRenderer>(print, paint).castShadows = false;
    }
    return steps;
}

}  // namespace

void BuildTutorial(GameplayContext& ctx) {
    Scene& scene = ctx.scene;
    UiBuilder& ui = ctx.ui;
    GameManager& hub = ctx.hub;

    GameObject& root = scene.CreateObject("TutorialManager");
    root.AddComponent<Tutorial>();
    TutorialManager& tutorial = root.AddComponent<TutorialManager>();
    TutorialManager* t = &tutorial;
    if (Transform* player = hub.player.get()) tutorial.PlayerInputs = player->GetComponent<PlayerInputs>();
    tutorial.FuelNozel = hub.nozzle;
    const StationPlaces& places = ctx.places.get();
    tutorial.Computer = *ctx.fittings->computer;

    // The banner: under the middle column's two rows, below the advert banner's band as they are, narrow
    // enough to stay clear of the screen buttons on a phone held upright and of the pump panel on a landscape
    // screen. It is drawn just after the play display and under every panel, but not hidden with the display:
    // the pump panel hides the display, and its step is the one the banner's text is about.
    GameObject& bannerGroup = ui.Group("TutorialBannerGroup", ctx.hud);
    ui.KeepTopFree(bannerGroup);
    bannerGroup.transform().SetSiblingIndex(ctx.gameplayGroup.transform().GetSiblingIndex() + 1);
    auto& beside = root.AddComponent<BannerBesideThePumpPanel>();
    beside.group = bannerGroup;
    beside.display = ctx.binding;
    Image& banner = ui.Panel("TutorialBanner", bannerGroup, Place{{0.5f, 1.0f}, {0, -184}, {420, 180}},
                             Color::Rgb(16, 24, 36, 225));
    Text& text = ui.Label("TutorialText", banner.gameObject(), Place{{0.5f, 1.0f}, {0, -10}, {396, 98}}, "",
                          32.0f, palette::kGold);
    text.shadow = false;
    banner.gameObject().SetActive(false);
    tutorial.TutorialTextParent = banner.gameObject();
    tutorial.TutorialText = text;

    // The buttons held back until the tutorial is finished; pause and settings stay usable.
    for (Button* button : {ctx.display->storeButton, ctx.display->energyButton, ctx.goods->openMarketButton,
                           ctx.goods->openInventoryButton}) {
        button->interactable = false;
        tutorial.AllIntrectable.emplace_back(button);
    }

    GameObject& steps = scene.CreateObject("TutorialSteps");

    // Step 0: the way to the pump and the volume round it.
    const Transform& start = places.playerStart->transform();
    const glm::vec3 pump = places.pumpIsland->transform().position();
    GameObject& toPump = scene.CreateObject("TutorialStep0", &steps.transform());
    toPump.transform().SetPosition(pump);
    BoxCollider& zone = toPump.AddComponent<BoxCollider>();
    zone.isTrigger = true;
    zone.ignoreRaycast = true;
    zone.size = {9.0f, 3.0f, 7.0f};
    zone.center = {0.0f, 1.5f, 0.0f};
    TriggerRelay& atPump = toPump.AddComponent<TriggerRelay>();
    atPump.Tag = {"player"};
    Arrow(scene, "TutorialPumpArrow", toPump, 1.3f, pump + glm::vec3(0.0f, 3.0f, 0.0f));
    tutorial.footSteps = FootSteps(scene, toPump, start.position(), start.forward(), 15);
    tutorial.Triggers.emplace_back(toPump);

    // Step 1: the nozzle in its holder.
    GameObject& toNozzle = scene.CreateObject("TutorialStep1", &steps.transform());
    Arrow(scene, "TutorialNozzleArrow", toNozzle, 0.4f,
          places.pumpHolder->transform().position() + glm::vec3(-0.2f, 0.5f, 0.0f));

    // Step 2: the fuel buttons on the pump panel, framed.
    GameObject& fuelChoice = ui.Group("TutorialStep2", *ctx.pumpScreen->meterPanelBody);
    // The buttons' row stands 300 to 396 above the panel's foot, from 330 left to 330 right of its middle.
    for (const Place& bar :
         {Place{{0.5f, 0.0f}, {0, 402}, {696, 8}}, Place{{0.5f, 0.0f}, {0, 286}, {696, 8}},
          Place{{0.5f, 0.0f}, {-344, 286}, {8, 124}}, Place{{0.5f, 0.0f}, {344, 286}, {8, 124}}})
        ui.Panel("TutorialFuelFrame", fuelChoice, bar, kMarker);

    // Step 3: the fuel flap of the car at the bay.
    GameObject& toFlap = scene.CreateObject("TutorialStep3", &steps.transform());
    const glm::vec3 bay = places.parkSpace->transform().position();
    GameObject& flapArrow =
        Arrow(scene, "TutorialFlapArrow", toFlap, 0.5f, bay + glm::vec3(-1.0f, 1.9f, 1.1f));
    flapArrow.GetComponent<StepArrow>()->bay = hub.parkSPace;
    flapArrow.GetComponent<StepArrow>()->lift = 0.75f;

    tutorial.TutorialObjects = {toPump, toNozzle, fuelChoice, toFlap};
    for (const Ref<GameObject>& step : tutorial.TutorialObjects)
        step->SetActive(false);

    // The steps' events.
    atPump.TriggerEnter.AddListener(tutorial, [t] {
        t->EnableTutorial(1);
        t->SetTutorialText("Pick up the fuel nozzle");
        if (BoxCollider* c = t->FuelNozelCollider.get()) c->SetEnabled(true);
        t->AllowCamRotation(true);
    });
    if (GameObject* nozzle = hub.nozzle.get())
        if (auto* pick = nozzle->GetComponent<PickObjects>()) {
            Ref<GameObject> fuel(&fuelChoice);
            pick->pickedUp.AddListener(tutorial, [t, fuel] {
                if (fuel && !fuel->activeSelf()) t->EnableTutorial(3);
            });
        }
    auto last = [t] {
        t->EnableTutorial(8);
        t->setTutorialState(1);
        t->setInterctableUI();
    };
    if (FuelTypes* pumpController = hub.fuelTypes.get())
        pumpController->saleSettled.AddListener(tutorial, [last](bool) {
            if (!TutorialManager::Finished()) last();
        });

    // Skipping makes the last step's calls at once. A fly-over still running ends first: it gives the
    // input back as it found it, which would otherwise take back the view the last step lets go.
    Ref<TimelineManager> cutScenes = *ctx.cutScenes->manager;
    ui.MakeButton(
        "SkipTutorialButton", banner.gameObject(), Place{{0.5f, 0.0f}, {0, 14}, {230, 56}}, "Skip tutorial",
        [last, cutScenes] {
            if (TimelineManager* m = cutScenes.get()) m->skipCurrentCutScene();
            last();
        },
        palette::kButtonDark);
}
