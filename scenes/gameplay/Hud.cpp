// The head-up display: wallet badges, the experience bar, the screen buttons and the panels.
#include "scenes/gameplay/GameplayContext.h"

#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "core/UIBinding.h"
#include "platform/Animation.h"
#include "player/DisableAnimatedText.h"

namespace {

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
    // Wallet badges along the top left.
    const glm::vec2 topLeft{0.0f, 1.0f};
    ui.Panel("CashBadge", gameplay, Place{topLeft, {30, -24}, {360, 84}}, palette::kBadge);
    Text& cashText =
        ui.Label("CashText", gameplay, Place{topLeft, {40, -24}, {340, 84}}, "", 48.0f, palette::kAccent);
    ui.Panel("GoldBadge", gameplay, Place{topLeft, {410, -24}, {220, 84}}, palette::kBadge);
    Text& goldText =
        ui.Label("GoldText", gameplay, Place{topLeft, {420, -24}, {200, 84}}, "", 48.0f, palette::kGold);
    ui.Panel("ShopLevelBadge", gameplay, Place{topLeft, {650, -24}, {240, 84}}, palette::kBadge);
    ui.Label("ShopLevelCaption", gameplay, Place{topLeft, {664, -24}, {110, 84}}, "Shop", 36.0f);
    Text& shopLevel = ui.Label("ShopLevelText", gameplay, Place{topLeft, {774, -24}, {100, 84}}, "", 48.0f);

    // Experience bar across the top centre under the badges, with its level count and the bar's size.
    const glm::vec2 top{0.5f, 1.0f};
    ui.Panel("XpBarBack", gameplay, Place{top, {0, -134}, {560, 40}}, palette::kBadge);
    Image& xpBar = ui.Panel("XpBar", gameplay, Place{top, {0, -134}, {560, 40}}, palette::kAccent);
    xpBar.type = Image::Type::Filled;
    xpBar.SetFillAmount(0.0f);
    ui.Panel("XpLevelBadge", gameplay, Place{top, {-326, -120}, {76, 68}}, palette::kButton);
    Text& xpLevel = ui.Label("XpLevelText", gameplay, Place{top, {-326, -120}, {76, 68}}, "0", 40.0f);
    Text& maxXp = ui.Label("MaxXpText", gameplay, Place{top, {336, -134}, {100, 40}}, "", 30.0f);
    Text& target = ui.Label("TargetText", gameplay, Place{top, {0, -186}, {800, 48}}, "", 34.0f);
    ui.Label("EnergyText", gameplay, Place{top, {0, -232}, {800, 44}}, "", 30.0f);

    Text* xpPopupText = nullptr;
    Popup(ui, "XpPopup", gameplay, Place{top, {480, -124}, {220, 60}}, 70.0f, xpPopupText);
    Text* cashPopupText = nullptr;
    // The cash pop-up stays under the cash badge so the new total stays readable while it shows.
    Popup(ui, "CashPopup", gameplay, Place{topLeft, {40, -132}, {360, 60}}, 24.0f, cashPopupText);

    // Screen buttons along the top right.
    const glm::vec2 topRight{1.0f, 1.0f};
    Button& pauseButton = ui.MakeButton("PauseButton", gameplay, Place{topRight, {-30, -24}, {120, 84}}, "II",
                                        {}, palette::kButtonDark);
    Button& storeButton =
        ui.MakeButton("StoreButton", gameplay, Place{topRight, {-170, -24}, {160, 84}}, "Store", {});
    Button& settingsButton =
        ui.MakeButton("SettingsButton", gameplay, Place{topRight, {-350, -24}, {200, 84}}, "Settings", {},
                      palette::kButtonDark);
    Button& energyButton =
        ui.MakeButton("EnergyButton", gameplay, Place{topRight, {-570, -24}, {180, 84}}, "Energy", {});

    // Panels, centred and hidden until asked for.
    GameObject* body = nullptr;
    GameObject& paused = ui.Dialog("PausedScreen", hud, "Paused", {760, 520}, body);
    Button& resume =
        ui.MakeButton("ResumeButton", *body, Place{{0.5f, 0.5f}, {0, 20}, {420, 110}}, "Resume", {});
    Button& quit = ui.MakeButton("QuitButton", *body, Place{{0.5f, 0.5f}, {0, -130}, {420, 110}}, "Main Menu",
                                 {}, palette::kButtonDark);

    GameObject& store = ui.Dialog("StorePanel", hud, "Store", {1100, 700}, body);
    ui.Label("StoreInfo", *body, Place{{0.5f, 0.5f}, {0, 40}, {900, 200}}, "Watch an advert for gold or cash",
             40.0f);
    Button& storeClose = ui.MakeButton("StoreCloseButton", *body, Place{{0.5f, 0.0f}, {0, 40}, {360, 100}},
                                       "Close", {}, palette::kButtonDark);

    GameObject& settings = ui.Dialog("SettingsPanel", hud, "Settings", {900, 640}, body);
    Button& settingsClose =
        ui.MakeButton("SettingsCloseButton", *body, Place{{0.5f, 0.0f}, {0, 40}, {360, 100}}, "Close", {},
                      palette::kButtonDark);

    GameObject& energy = ui.Dialog("EnergyPanel", hud, "Energy", {900, 640}, body);
    Button& energyClose = ui.MakeButton("EnergyCloseButton", *body, Place{{0.5f, 0.0f}, {0, 40}, {360, 100}},
                                        "Close", {}, palette::kButtonDark);

    GameObject& unlocked = ui.Dialog("LevelUnlockedScreen", hud, "Level Unlocked!", {900, 560}, body);
    ui.Label("LevelUnlockedInfo", *body, Place{{0.5f, 0.5f}, {0, 30}, {800, 160}},
             "A new counter and more products are open", 40.0f);
    Button& unlockedClose = ui.MakeButton("LevelUnlockedCloseButton", *body,
                                          Place{{0.5f, 0.0f}, {0, 40}, {360, 100}}, "Continue", {});

    GameObject& meter = ui.Dialog("MeterPanel", hud, "Fuel Pump", {900, 640}, body);
    Button& meterClose = ui.MakeButton("MeterCloseButton", *body, Place{{0.5f, 0.0f}, {0, 40}, {360, 100}},
                                       "Close", {}, palette::kButtonDark);

    // Wiring.
    hub.xpfillimage = xpBar;
    hub.maxXptext = maxXp;
    hub.levelText = xpLevel;
    hub.meter = meter;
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
    binding.otherButtons = {storeButton.gameObject(), settingsButton.gameObject(), energyButton.gameObject()};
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
    OnClick(meterClose, hub, [](GameManager& h) { h.CloseMeter(); });
    GameObject* unlockedScreen = &unlocked;
    unlockedClose.onClick.AddListener(unlocked, [unlockedScreen] { unlockedScreen->SetActive(false); });
}
