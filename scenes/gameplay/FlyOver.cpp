// The opening fly-over of a first play: a camera flight over the road, the forecourt and pump and the
// shop that ends by the player's eye, with letterbox bars and a Skip button on a canvas of its own.
// While it plays the player can neither walk nor look round: a relay shown for the whole flight holds
// the player's two input switches and gives them back as they were when it is hidden (at the end, or
// on Skip). A returning player, whose tutorial is finished, starts at once.
#include <filesystem>

#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "flow/TimeLineEvents.h"
#include "flow/TimelineManager.h"
#include "platform/Prefs.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/timeline/PlayableDirector.h"
#include "player/PlayerInputs.h"
#include "scenes/GameplayScene.h"
#include "scenes/gameplay/GameplayContext.h"

#ifndef ROADSTOP_ASSETS_DIR
#define ROADSTOP_ASSETS_DIR "assets"
#endif

namespace {

constexpr float kBarHeight = 100.0f;

// Holds the player's input while the fly-over plays: keeps the switches it finds, turns both off, and
// puts back what it kept.
class FlyOverInputHold : public Behaviour {
public:
    Ref<PlayerInputs> inputs;

    void Hold() {
        PlayerInputs* p = inputs.get();
        if (!p || held_) return;
        keptMovement_ = p->AllowMovement;
        keptRotation_ = p->AllowRotation;
        p->AllowMovement = false;
        p->AllowRotation = false;
        held_ = true;
    }
    void Release() {
        if (!held_) return;
        held_ = false;
        if (PlayerInputs* p = inputs.get()) {
            p->AllowMovement = keptMovement_;
            p->AllowRotation = keptRotation_;
        }
    }

private:
    bool held_ = false;
    bool keptMovement_ = false;
    bool keptRotation_ = false;
};

// Starts the fly-over in the first frame's LateUpdate, after every Start and Update of that frame:
// the player's inputs switch look rotation off in their Start and the scene may switch it back on in
// its first Update, and the relay must keep the switches as they stand once all that is done.
class FlyOverStart : public Behaviour {
public:
    Ref<TimelineManager> manager;

    void LateUpdate() override {
        SetEnabled(false);
        if (manager && Prefs::GetInt(PrefKey::kTutorialFinish, 0) != 1) manager->PlayCutScene(0);
    }
};

}  // namespace

void BuildFlyOver(GameplayContext& ctx) {
    Scene& scene = ctx.scene;
    UiBuilder& ui = ctx.ui;

    // The shot the flight moves; the camera track shows it (so the brain blends to it) while it plays.
    GameObject& shot = scene.CreateObject("FlyOverCamera");
    shot.AddComponent<VirtualCamera>().fieldOfView = 60.0f;
    shot.SetActive(false);

    GameObject& managerObject = scene.CreateObject("CutSceneManager");
    PlayableDirector& director = managerObject.AddComponent<PlayableDirector>();
    TimelineManager& manager = managerObject.AddComponent<TimelineManager>();
    manager.playableDirector = director;
    // A cut-scene that cannot be read is one line in the log and no fly-over: the game starts without.
    manager.timelineAssets.push_back(TimelineAsset::Load(ctx.flyOverFile));
    managerObject.AddComponent<FlyOverStart>().manager = manager;
    ctx.cutScenes.Make({&manager});

    // Letterbox bars under the display, so that its readouts stay legible over them and its buttons
    // keep their taps; the Skip button above it, in the bottom bar's right end, clear of the display's
    // buttons. The cut-scene shows and hides each.
    GameObject& barsCanvas = ui.Canvas("CutSceneBarsCanvas");
    barsCanvas.GetComponent<Canvas>()->sortingOrder = -1;
    GameObject& bars = ui.Group("CutSceneBars", barsCanvas);
    for (const float edge : {1.0f, 0.0f}) {
        Image& band = ui.Panel(edge > 0.5f ? "CutSceneBarTop" : "CutSceneBarBottom", bars,
                               Place{{0.5f, edge}, {0, 0}, {0, kBarHeight}}, Color::Rgb(8, 10, 14, 235));
        UIRect& r = *band.gameObject().GetComponent<UIRect>();
        r.anchorMin = {0.0f, edge};
        r.anchorMax = {1.0f, edge};
    }
    bars.SetActive(false);
    GameObject& canvas = ui.Canvas("CutSceneCanvas");
    canvas.GetComponent<Canvas>()->sortingOrder = 20;
    Button& skip =
        ui.MakeButton("SkipCutSceneButton", canvas, Place{{1.0f, 0.0f}, {-40, 14}, {220, kBarHeight - 28}},
                      "Skip", [m = Ref<TimelineManager>(manager)] {
                          if (m) m->skipCurrentCutScene();
                      });
    skip.gameObject().SetActive(false);

    GameObject& relay = scene.CreateObject("FlyOverRelay");
    TimeLineEvents& events = relay.AddComponent<TimeLineEvents>();
    FlyOverInputHold& hold = relay.AddComponent<FlyOverInputHold>();
    if (Transform* player = ctx.hub.player.get())
        hold.inputs = player->gameObject().GetComponent<PlayerInputs>();
    events.onShown.AddListener(hold, [h = Ref<FlyOverInputHold>(hold)] {
        if (h) h->Hold();
    });
    events.onHidden.AddListener(hold, [h = Ref<FlyOverInputHold>(hold)] {
        if (h) h->Release();
    });
    relay.SetActive(false);
}

std::filesystem::path DefaultFlyOverFile() {
    return std::filesystem::path(ROADSTOP_ASSETS_DIR) / "cutscenes" / "flyover.json";
}
