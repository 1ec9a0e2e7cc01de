// The head-up display: wallet badges, the experience bar, the screen buttons and the panels.
#include "scenes/gameplay/GameplayContext.h"

#include "ads/BannerGate.h"
#include "core/EscapeCloser.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "core/UIBinding.h"
#include "platform/Animation.h"
#include "player/DisableAnimatedText.h"

namespace {

// Captions beside the numbers: small, but still about 12 pixels high in a 480x720 window.
constexpr float kCaptionSize = 30.0f;

template <class T, class F>
void OnClick(Button& button, T& target, F action) {
    T* t = &target;
    button.onClick.AddListener(target, [t, action] { action(*t); });
}

// A gain pop-up that rises `rise` reference pixels and fades by itself, then hides (its animation's
// end event).
Text& Popup(UiBuilder& ui, const std::string& name, GameObject& parent, const Place& place, float rise,
            Text*& text) {
    GameObject& popup = ui.Element(name, parent, place);
    text = &ui.Label(name + "Text", popup, Place{{0.5f, 0.5f}, {0, 0}, place.size}, "+0", 44.0f,
                     palette::kAccent);
    auto& anim = popup.AddComponent<PopupAnimation>();
    anim.rise = {0.0f, rise};
    auto& hider = popup.AddComponent<DisableAnimatedText>();
    hider.object = popup;
    DisableAnimatedText* h = &hider;
    anim.onEnd.AddListener(hider, [h] { h->DisableObject(); });
    popup.SetActive(false);
    return *text;
}

// A badge: a dark box with a caption on its left and the value it names on its right, both its
// children. Returns the value's label, named "<name>Text" (the caption is "<name>Caption").
Text& Badge(UiBuilder& ui, const std::string& name, GameObject& parent, const Place& place,
            const std::string& caption, Color valueColour, float valueSize = 44.0f,
            float captionWidth = 84.0f) {
    Image& box = ui.Panel(name + "Badge", parent, place, palette::kBadge);
    const float h = place.size.y;
    ui.Label(name + "Caption", box.gameObject(), Place{{0, 0.5f}, {12, 0}, {captionWidth, h}}, caption,
             kCaptionSize, palette::kCaption, Text::Align::Left);
    return ui.Label(name + "Text", box.gameObject(),
                    Place{{1, 0.5f}, {-8, 0}, {place.size.x - captionWidth - 28, h}}, "", valueSize,
                    valueColour);
}

struct XpRow {
    Image* bar;
    Text* maxXp;
    Text* level;
};

// The experience row: the experience level, the bar with its caption, the bar's size. It keeps
// clear of the wallet and the screen buttons in a 480x720 window too.
XpRow BuildXpRow(UiBuilder& ui, GameObject& gameplay) {
    const glm::vec2 top{0.5f, 1.0f};
    Image& levelBadge =
        ui.Panel("XpLevelBadge", gameplay, Place{top, {-142, -20}, {196, 76}}, palette::kButton);
    ui.Label("XpLevelCaption", levelBadge.gameObject(), Place{{0, 0.5f}, {8, 0}, {124, 76}}, "XP level",
             kCaptionSize, palette::kButtonDark, Text::Align::Left);
    Text& xpLevel = ui.Label("XpLevelText", levelBadge.gameObject(), Place{{1, 0.5f}, {-6, 0}, {54, 76}}, "0",
                             40.0f, palette::kText);
    ui.Panel("XpBarBack", gameplay, Place{top, {64, -38}, {196, 40}}, palette::kBadge);
    Image& xpBar = ui.Panel("XpBar", gameplay, Place{top, {64, -38}, {196, 40}}, palette::kAccent);
    xpBar.type = Image::Type::Filled;
    xpBar.SetFillAmount(0.0f);
    ui.Label("XpCaption", xpBar.gameObject(), Place{{0, 0.5f}, {10, 0}, {60, 40}}, "XP", 26.0f,
             palette::kText, Text::Align::Left);
    Image& maxBadge = ui.Panel("MaxXpBadge", gameplay, Place{top, {212, -20}, {84, 76}}, palette::kBadge);
    Text& maxXp =
        ui.Label("MaxXpText", maxBadge.gameObject(), Place{{0.5f, 0.5f}, {0, 0}, {80, 76}}, "", 30.0f);
    return {&xpBar, &maxXp, &xpLevel};
}

// The litter chore's notices: "full" pops up in the middle and goes by itself, then the prompt to
// take the bin back stays under the targets, with the full bin's picture at the right edge, until
// the bin is emptied.
void BuildLitterNotices(UiBuilder& ui, GameObject& gameplay, GameManager& hub) {
    const glm::vec2 top{0.5f, 1.0f};
    Text* binFullText = nullptr;
    Popup(ui, "DustbinFullText", gameplay, Place{{0.5f, 0.5f}, {0, 110}, {700, 90}}, 40.0f, binFullText);
    binFullText->text = "The dustbin is full!";
    binFullText->fontSize = 56.0f;
    binFullText->color = palette::kGold;
    GameObject& binFull = binFullText->transform().parent()->gameObject();
    binFull.GetComponent<PopupAnimation>()->length = 2.5f;
    GameObject& putInBin =
        ui.Panel("PutGarbageInBinText", gameplay, Place{top, {0, -284}, {720, 56}}, palette::kBadge)
            .gameObject();
    ui.Label("PutGarbageInBinLabel", putInBin, Place{{0.5f, 0.5f}, {0, 0}, {700, 56}},
             "Take the full dustbin back to its bay", 34.0f, palette::kGold);
    putInBin.SetActive(false);
    Image& binPicture =
        ui.Panel("DustbinGarbageImg", gameplay, Place{{1.0f, 0.5f}, {-36, -60}, {132, 156}}, Color::White());
    binPicture.sprite = "DustbinFull";
    binPicture.gameObject().SetActive(false);
    {
        GameObject* prompt = &putInBin;
        binFull.GetComponent<PopupAnimation>()->onEnd.AddListener(putInBin,
                                                                  [prompt] { prompt->SetActive(true); });
    }
    hub.dustbinFullText = binFull;
    hub.dustbinGarbageimg = binPicture.gameObject();
    hub.putgarbageinBin = putInBin;
}

struct UnlockedBanner {
    GameObject* screen;
    Button* close;
};

// The level-up's banner across the top rather than a dimmed dialog: the camera show of the new counter
// plays beneath it and stays in view.
UnlockedBanner BuildUnlockedBanner(UiBuilder& ui, GameObject& hud) {
    GameObject& unlocked = ui.Group("LevelUnlockedScreen", hud);
    ui.KeepTopFree(unlocked);
    GameObject& banner =
        ui.Panel("LevelUnlockedScreenBody", unlocked, Place{{0.5f, 1.0f}, {0, -40}, {1060, 200}})
            .gameObject();
    ui.Label("LevelUnlockedScreenTitle", banner, Place{{0.0f, 1.0f}, {36, -18}, {700, 84}}, "Level Unlocked!",
             60.0f, palette::kGold, Text::Align::Left);
    ui.Label("LevelUnlockedInfo", banner, Place{{0.0f, 0.0f}, {36, 22}, {720, 70}},
             "A new counter and more products are open", 34.0f, palette::kText, Text::Align::Left);
    Button& unlockedClose = ui.MakeButton("LevelUnlockedCloseButton", banner,
                                          Place{{1.0f, 0.5f}, {-32, 0}, {250, 100}}, "Continue", {});
    unlocked.SetActive(false);
    return {&unlocked, &unlockedClose};
}

}  // namespace

void BuildHud(GameplayContext& ctx) {
    UiBuilder& ui = ctx.ui;
    GameManager& hub = ctx.hub;
    SaveManager& wallet = ctx.wallet;
    UIBinding& binding = ctx.binding;
    GameObject& hud = ctx.hud;
    GameObject& controls = ctx.controls;
    GameObject& controlButtons = ctx.controlButtons;
    GameObject& gameplay = ctx.gameplayGroup;
    // The display keeps to three columns so that it reads the same in a landscape window and a phone
    // held upright (a 480x720 window is under 1200 reference pixels wide): the wallet down the left, the
    // experience and the level's progress in the middle, the screen buttons down the right. Every number
    // has its caption beside it, as its own label, inside the same badge.
    const glm::vec2 topLeft{0.0f, 1.0f};
    const float badgeStep = 84.0f;
    Text& cashText =
        Badge(ui, "Cash", gameplay, Place{topLeft, {24, -20}, {300, 76}}, "Cash", palette::kAccent);
    Text& goldText =
        Badge(ui, "Gold", gameplay, Place{topLeft, {24, -20 - badgeStep}, {300, 76}}, "Gold", palette::kGold);
    // Two levels sit side by side at the top, the shop's and the player's experience level: their
    // captions say which is which.
    Text& shopLevel = Badge(ui, "ShopLevel", gameplay, Place{topLeft, {24, -20 - 2 * badgeStep}, {300, 76}},
                            "Shop level", palette::kText, 44.0f, 170.0f);

    const glm::vec2 top{0.5f, 1.0f};
    const XpRow xp = BuildXpRow(ui, gameplay);

    // The level's progress: trades towards its target, and energy.
    Text& target = Badge(ui, "Target", gameplay, Place{top, {-127, -108}, {250, 60}}, "Trades",
                         palette::kText, 34.0f, 104.0f);
    DisplayParts made;
    made.energyText = &Badge(ui, "Energy", gameplay, Place{top, {127, -108}, {250, 60}}, "Energy",
                             palette::kText, 34.0f, 104.0f);
    // What a trade or a refill did to the energy pops up just under the energy box's right end, clear
    // of the experience pop-up that a trade raises at the same moment.
    Text* energyPopupText = nullptr;
    Popup(ui, "EnergyPopup", gameplay, Place{top, {190, -172}, {120, 56}}, 24.0f, energyPopupText);
    made.energyPopupText = energyPopupText;
    made.energyPopup = &energyPopupText->transform().parent()->gameObject();

    Text* xpPopupText = nullptr;
    Popup(ui, "XpPopup", gameplay, Place{top, {0, -176}, {220, 60}}, 50.0f, xpPopupText);
    Text* cashPopupText = nullptr;
    // The cash pop-up rises just under the wallet, so the new total stays readable while it shows.
    Popup(ui, "CashPopup", gameplay, Place{topLeft, {24, -20 - 3 * badgeStep}, {300, 60}}, 24.0f,
          cashPopupText);

    BuildLitterNotices(ui, gameplay, hub);

    // Screen buttons down the right.
    const glm::vec2 topRight{1.0f, 1.0f};
    Button& pauseButton = ui.MakeButton("PauseButton", gameplay, Place{topRight, {-24, -20}, {96, 76}}, "II",
                                        {}, palette::kButtonDark);
    Button& storeButton =
        ui.MakeButton("StoreButton", gameplay, Place{topRight, {-128, -20}, {136, 76}}, "Store", {});
    Button& settingsButton =
        ui.MakeButton("SettingsButton", gameplay, Place{topRight, {-24, -20 - badgeStep}, {240, 76}},
                      "Settings", {}, palette::kButtonDark);
    Button& energyButton = ui.MakeButton(
        "EnergyButton", gameplay, Place{topRight, {-24, -20 - 2 * badgeStep}, {240, 76}}, "Energy", {});

    // Panels, centred and hidden until asked for.
    GameObject* body = nullptr;
    GameObject& paused = ui.Dialog("PausedScreen", hud, "Paused", {760, 520}, body);
    paused.AddComponent<BannerGate>().mode = BannerGate::Mode::RectWhileShown;
    Button& resume =
        ui.MakeButton("ResumeButton", *body, Place{{0.5f, 0.5f}, {0, 20}, {420, 110}}, "Resume", {});
    Button& quit = ui.MakeButton("QuitButton", *body, Place{{0.5f, 0.5f}, {0, -130}, {420, 110}}, "Main Menu",
                                 {}, palette::kButtonDark);

    GameObject& store = ui.Dialog("StorePanel", hud, "Store", {1100, 700}, body);
    made.storePanelBody = body;
    ui.Label("StoreInfo", *body, Place{{0.5f, 0.5f}, {0, 150}, {900, 200}},
             "Watch an advert for gold or cash", 40.0f);
    Button& storeClose = ui.MakeButton("StoreCloseButton", *body, Place{{0.5f, 0.0f}, {0, 40}, {360, 100}},
                                       "Close", {}, palette::kButtonDark);

    GameObject& settings = ui.Dialog("SettingsPanel", hud, "Settings", {900, 640}, body);
    made.settingsPanel = &settings;
    made.settingsPanelBody = body;
    Button& settingsClose =
        ui.MakeButton("SettingsCloseButton", *body, Place{{0.5f, 0.0f}, {0, 40}, {360, 100}}, "Close", {},
                      palette::kButtonDark);

    GameObject& energy = ui.Dialog("EnergyPanel", hud, "Energy", {900, 640}, body);
    made.energyPanel = &energy;
    made.energyPanelBody = body;
    Button& energyClose = ui.MakeButton("EnergyCloseButton", *body, Place{{0.5f, 0.0f}, {0, 40}, {360, 100}},
                                        "Close", {}, palette::kButtonDark);

    const UnlockedBanner banner = BuildUnlockedBanner(ui, hud);
    GameObject& unlocked = *banner.screen;
    Button& unlockedClose = *banner.close;

    // Wiring.
    hub.xpfillimage = *xp.bar;
    hub.maxXptext = *xp.maxXp;
    hub.levelText = *xp.level;
    hub.xpTextObject = xpPopupText->transform().parent()->gameObject();
    hub.xpText = *xpPopupText;

    wallet.cashText = *cashPopupText;
    wallet.cashTextObject = cashPopupText->transform().parent()->gameObject();

    binding.cashText = cashText;
    binding.goldText = goldText;
    binding.levelText = shopLevel;
    binding.targetText = target;
    binding.controls = controls;
    binding.gameplay = gameplay;
    binding.levelUnlockedScreen = unlocked;
    binding.pausedScreen = paused;
    binding.controlButtons = controlButtons;
    // The pause button goes with the other screen buttons: the market leaves the top of the screen
    // open, and a pause there would land under it.
    binding.otherButtons = {storeButton.gameObject(), settingsButton.gameObject(), energyButton.gameObject(),
                            pauseButton.gameObject()};
    binding.storeUI = store;
    binding.settings = settings;
    binding.hungerPanel = energy;

    OnClick(pauseButton, hub, [](GameManager& h) { h.Pause(true); });
    OnClick(resume, hub, [](GameManager& h) { h.Pause(false); });
    OnClick(quit, hub, [](GameManager& h) { h.Quit(); });
    OnClick(storeButton, hub, [](GameManager& h) { h.OpenStoreState(true); });
    OnClick(storeClose, hub, [](GameManager& h) { h.OpenStoreState(false); });
    OnClick(settingsButton, hub, [](GameManager& h) { h.OpenSettings(true); });
    OnClick(settingsClose, hub, [](GameManager& h) { h.OpenSettings(false); });
    OnClick(energyButton, hub, [](GameManager& h) { h.OpenHungerPanel(true); });
    OnClick(energyClose, hub, [](GameManager& h) { h.OpenHungerPanel(false); });
    ctx.escape.pauseButton = pauseButton;
    ctx.escape.panels.push_back({paused, resume});
    ctx.escape.panels.push_back({store, storeClose});
    ctx.escape.panels.push_back({settings, settingsClose});
    ctx.escape.panels.push_back({energy, energyClose});
    ctx.escape.panels.push_back({unlocked, unlockedClose});
    GameObject* unlockedScreen = &unlocked;
    unlockedClose.onClick.AddListener(unlocked, [unlockedScreen] { unlockedScreen->SetActive(false); });
    made.storeButton = &storeButton;
    made.energyButton = &energyButton;
    ctx.display.Make(made);
}
