/*
 * Puts the splash scene together from flat coloured rectangles and labels, then attaches the
 * components that act once it runs. BuildSplashScene shares one UiBuilder between the steps:
 * artwork and caption go on one canvas, the network watchdog gets a canvas of its own, and the
 * audio controller and advert object follow. BuildNetworkWatchdog takes nothing from the splash
 * canvas, so it doesn't depend on the artwork being there.
 */
#include "scenes/SplashScene.h"

#include "flow/InternetChecker.h"
#include "flow/Splash.h"
#include "flow/load.h"
#include "scenes/AdvertObject.h"
#include "scenes/AudioBuilder.h"
#include "scenes/UiBuilder.h"

namespace {
constexpr int kWatchdogSortingOrder = 1000;  // over every other canvas, in every scene

// The places assume a canvas 1080 units high: the sky hangs 620 down from the top and the ground
// rises 460 from the bottom, so they just meet. Change one height and the other has to follow.
void BuildArtwork(UiBuilder& ui, GameObject& canvas) {
    // A clean toy-town station at dusk: sky, road, canopy over a pump, the shop behind.
    ui.Panel("SplashSky", canvas, Place{{0.5f, 1.0f}, {0, 0}, {1920, 620}}, Color::Rgb(70, 120, 176));
    ui.Panel("SplashGround", canvas, Place{{0.5f, 0.0f}, {0, 0}, {1920, 460}}, Color::Rgb(88, 132, 84));
    ui.Panel("SplashRoad", canvas, Place{{0.5f, 0.0f}, {0, 150}, {1920, 150}}, Color::Rgb(58, 60, 66));
    // Each mark is placed by its lower left corner, 120 wide with a gap of 120. The last starts at
    // 120 + 7 * 240 = 1800 and ends at 1920; y 218 to 232 is the middle of the road's 150 to 300.
    for (int i = 0; i < 8; ++i)
        ui.Panel("SplashRoadMark" + std::to_string(i), canvas,
                 Place{{0.0f, 0.0f}, {120 + i * 240, 218}, {120, 14}}, Color::Rgb(236, 232, 210));
    ui.Panel("SplashShop", canvas, Place{{0.5f, 0.0f}, {360, 330}, {560, 280}}, Color::Rgb(214, 204, 184));
    ui.Panel("SplashShopRoof", canvas, Place{{0.5f, 0.0f}, {360, 600}, {620, 44}}, Color::Rgb(190, 64, 52));
    ui.Panel("SplashShopDoor", canvas, Place{{0.5f, 0.0f}, {360, 330}, {120, 170}}, Color::Rgb(96, 150, 196));
    ui.Panel("SplashCanopy", canvas, Place{{0.5f, 0.0f}, {-380, 630}, {640, 50}}, Color::Rgb(242, 167, 38));
    ui.Panel("SplashPillarLeft", canvas, Place{{0.5f, 0.0f}, {-640, 330}, {26, 300}},
             Color::Rgb(230, 230, 230));
    ui.Panel("SplashPillarRight", canvas, Place{{0.5f, 0.0f}, {-120, 330}, {26, 300}},
             Color::Rgb(230, 230, 230));
    ui.Panel("SplashPump", canvas, Place{{0.5f, 0.0f}, {-380, 330}, {110, 190}}, Color::Rgb(200, 52, 48));
    ui.Panel("SplashPumpScreen", canvas, Place{{0.5f, 0.0f}, {-380, 440}, {70, 50}}, Color::Rgb(30, 40, 50));
    ui.Label("SplashTitle", canvas, Place{{0.5f, 1.0f}, {0, -100}, {1400, 200}}, "Roadstop", 150.0f,
             palette::kGold);
    ui.Label("SplashTagline", canvas, Place{{0.5f, 1.0f}, {0, -290}, {1400, 70}},
             "Fuel, goods and a friendly face", 44.0f);
}
}  // namespace

GameObject& BuildNetworkWatchdog(UiBuilder& ui) {
    GameObject& watchdog = ui.Canvas("InternetChecker");
    watchdog.GetComponent<Canvas>()->sortingOrder = kWatchdogSortingOrder;
    // Child 0: the no-network panel, shown by the watchdog while the network cannot be reached.
    GameObject& panel = ui.Group("NoNetworkPanel", watchdog);
    panel.AddComponent<Image>().color = Color::Rgb(0, 0, 0, 170);
    Image& body = ui.Panel("NoNetworkBody", panel, Place{{0.5f, 0.5f}, {0, 0}, {1000, 520}});
    ui.Label("NoNetworkIcon", body.gameObject(), Place{{0.5f, 1.0f}, {0, -40}, {200, 110}}, "( ! )", 80.0f,
             palette::kGold);
    ui.Label("NoNetworkTitle", body.gameObject(), Place{{0.5f, 1.0f}, {0, -160}, {900, 80}},
             "No internet connection", 56.0f, palette::kText);
    ui.Label("NoNetworkText", body.gameObject(), Place{{0.5f, 0.5f}, {0, -20}, {900, 120}},
             "Roadstop needs a network. Connect to Wi-Fi or mobile data and the game goes on by itself.",
             36.0f, palette::kCaption);
    InternetChecker& checker = watchdog.AddComponent<InternetChecker>();
    // The callback keeps a Ref and tests it before calling Quit, so a click does nothing once the
    // Ref is empty.
    Ref<InternetChecker> owner(&checker);
    ui.MakeButton("NoNetworkQuitButton", body.gameObject(), Place{{0.5f, 0.0f}, {0, 50}, {340, 100}}, "Quit",
                  [owner] {
                      if (owner) owner->Quit();
                  });
    // Hides just the panel. The checker sits on the canvas object, which is left active.
    panel.SetActive(false);
    return watchdog;
}

void BuildSplashScene(Scene& scene) {
    UiBuilder ui(scene);
    GameObject& canvas = ui.Canvas("SplashCanvas");
    // Shows wherever sky and ground, both 1920 wide, leave the canvas uncovered.
    canvas.AddComponent<Image>().color = Color::Rgb(34, 52, 76);
    canvas.AddComponent<Splash>();
    BuildArtwork(ui, canvas);
    Text& caption =
        ui.Label("SplashLoadingText", canvas, Place{{0.5f, 0.0f}, {0, 60}, {800, 70}}, "Loading…", 44.0f);
    caption.gameObject().AddComponent<load>();

    BuildNetworkWatchdog(ui);
    BuildAudioController(scene);
    BuildAdvertObject(ui);
}
