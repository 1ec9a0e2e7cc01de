// The gameplay scene. The hub is created first: its creation starts the other parts in a fixed order,
// so everything it reaches must be built and wired before the scene's creation batch ends. The parts
// and their order are in the parts table (scenes/gameplay/GameplayParts.cpp).
#include "scenes/GameplayScene.h"
#include "ads/BannerGate.h"
#include "scenes/AdvertObject.h"

#include "core/EscapeCloser.h"
#include "core/GameManager.h"
#include "core/GameTables.h"
#include "core/SaveManager.h"
#include "core/UIBinding.h"
#include "platform/ads/AdScreen.h"
#include "scenes/gameplay/GameplayParts.h"
#include "stock/Catalogue.h"

void BuildGameplayScene(Scene& scene) {
    BuildGameplayScene(scene, Catalogue::DefaultFile());
}

void BuildGameplayScene(Scene& scene, const std::filesystem::path& catalogue,
                        const std::filesystem::path& flyOver) {
    UiBuilder ui(scene);
    // The advert banner's band across the top stays free: the display's groups lie below it.
    ui.topInset = kBannerCanvasHeight;

    GameObject& environment = scene.CreateObject("Enviorment");
    GameManager& hub = scene.CreateObject("GameManager").AddComponent<GameManager>();
    SaveManager& wallet = scene.CreateObject("SaveManager").AddComponent<SaveManager>();
    UIBinding& binding = scene.CreateObject("UIBinding").AddComponent<UIBinding>();
    wallet.startingCash = kStartingValues.cash;
    wallet.startingGold = kStartingValues.gold;
    wallet.startingNormalFuel = FuelKindOfKey(PrefKey::kNormalFuel).startingLitres;
    wallet.startingHighOctaneFuel = FuelKindOfKey(PrefKey::kHighOctaneFuel).startingLitres;
    wallet.startingDieselFuel = FuelKindOfKey(PrefKey::kDieselFuel).startingLitres;
    hub.saveManager = wallet;
    hub.uiBinding = binding;
    hub.Enviorment = environment;

    GameObject& hud = ui.Canvas("HUD");
    GameObject& controls = ui.Group("Controls", hud);
    hud.GetComponent<Canvas>()->onScreenControls = controls;
    GameObject& controlButtons = ui.Group("ControlButtons", controls);
    GameObject& gameplay = ui.Group("GameplayGroup", hud);
    ui.KeepTopFree(gameplay);

    EscapeCloser& escape = scene.CreateObject("EscapeCloser").AddComponent<EscapeCloser>();

    GameplayContext ctx{scene,          ui,       hub,   wallet, binding, environment, hud, controls,
                        controlButtons, gameplay, escape};
    ctx.catalogueFile = catalogue;
    ctx.flyOverFile = flyOver;
    BuildGameplayParts(ctx);

    hud.AddComponent<BannerGate>().mode = BannerGate::Mode::LoadAtStart;
    BuildAdvertObject(ui);
}
