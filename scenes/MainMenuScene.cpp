// The main menu: the title, Play (the loading screen and its bar while "Gameplay" loads), the maker's
// web pages, and the reward wheel.
#include "scenes/MainMenuScene.h"

#include <memory>

#include "ads/AddsMain.h"
#include "ads/BannerGate.h"
#include "flow/MainMenu.h"
#include "platform/ads/AdScreen.h"
#include "scenes/AdvertObject.h"
#include "scenes/FlowAddresses.h"
#include "scenes/UiBuilder.h"
#include "scenes/menu/WheelPanel.h"

void BuildMainMenuScene(Scene& scene) {
    UiBuilder ui(scene);
    // The advert banner's band across the top stays free.
    ui.topInset = kBannerCanvasHeight;
    GameObject& canvas = ui.Canvas("MenuCanvas");
    canvas.AddComponent<Image>().color = Color::Rgb(34, 52, 76);
    MainMenu& menu = canvas.AddComponent<MainMenu>();
    menu.privacyPolicy = flow_addresses::kPrivacyPolicy;
    menu.MoreGames = flow_addresses::kMoreGames;
    menu.RateUs = flow_addresses::kRateUs;
    Ref<MainMenu> owner(&menu);
    canvas.AddComponent<BannerGate>().mode = BannerGate::Mode::LoadAtStart;

    ui.Label("TitleText", canvas, Place{{0.5f, 0.75f}, {0, 0}, {1200, 200}}, "Roadstop", 140.0f,
             palette::kGold);
    ui.Label("TaglineText", canvas, Place{{0.5f, 0.75f}, {0, -120}, {1200, 70}}, "Your own roadside station",
             44.0f, palette::kCaption);
    ui.MakeButton("PlayButton", canvas, Place{{0.5f, 0.45f}, {0, 0}, {480, 130}}, "Play", [owner] {
        if (owner) owner->playLevel();
    });
    const float row = 0.2f;
    ui.MakeButton(
        "PrivacyButton", canvas, Place{{0.5f, row}, {-370, 0}, {330, 96}}, "Privacy",
        [owner] {
            if (owner) owner->Privacy_Policy();
        },
        palette::kButtonDark);
    ui.MakeButton(
        "MoreGamesButton", canvas, Place{{0.5f, row}, {0, 0}, {330, 96}}, "More Games",
        [owner] {
            if (owner) owner->More_Games();
        },
        palette::kButtonDark);
    ui.MakeButton(
        "RateUsButton", canvas, Place{{0.5f, row}, {370, 0}, {330, 96}}, "Rate Us",
        [owner] {
            if (owner) owner->Rate_Us();
        },
        palette::kButtonDark);

    // An interstitial (or the in-house advert) for a player who wants to support the game; a failure
    // ends the press (logged by the button).
    ui.MakeButton(
        "SupportUsButton", canvas, Place{{0.5f, row}, {0, -120}, {330, 96}}, "Support us",
        [] {
            AddsMain* adverts = AddsMain::Instance.get();
            if (!adverts) throw MissingReference("no advert object is loaded");
            adverts->AnyAdInterstitial();
        },
        palette::kButtonDark);

    // The reward wheel: for fun, it grants nothing. Its panel is built after the button, to cover it.
    auto wheelPanel = std::make_shared<Ref<GameObject>>();
    ui.MakeButton("WheelButton", canvas, Place{{1.0f, 1.0f}, {-40, -40 - ui.topInset}, {240, 96}}, "Wheel",
                  [wheelPanel] {
                      if (GameObject* panel = wheelPanel->get()) panel->SetActive(true);
                  });
    *wheelPanel = BuildWheelPanel(ui, canvas);

    // The loading screen: a backdrop with its caption first, the bar second (the menu fills child 1).
    GameObject& loading = ui.Group("LoadingScreen", canvas);
    loading.AddComponent<Image>().color = Color::Rgb(20, 30, 44);
    ui.Label("LoadingScreenText", loading, Place{{0.5f, 0.5f}, {0, 90}, {1000, 90}}, "Loading…", 60.0f);
    GameObject& bar = ui.Element("LoadingBar", loading, Place{{0.5f, 0.5f}, {0, -40}, {1000, 60}});
    Slider& slider = bar.AddComponent<Slider>();
    slider.interactable = false;
    loading.SetActive(false);
    menu.LoadingScreen = loading;

    BuildAdvertObject(ui);
}
