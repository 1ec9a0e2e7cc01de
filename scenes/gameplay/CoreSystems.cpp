// The game core beside the hub: the sound player, level targets, energy with its panel, the reward
// buttons of the store, and the settings panel's two sound switches. Built after the display, whose
// texts and panels it fills.
#include <stdexcept>
#include <string>

#include "core/AudioController.h"
#include "core/CustomToggle.h"
#include "core/EnegySystem.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/RewardController.h"
#include "core/SaveManager.h"
#include "core/SettingsHelper.h"
#include "core/SoundBank.h"
#include "core/UIBinding.h"
#include "platform/Format.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "scenes/AdvertObject.h"
#include "scenes/AudioBuilder.h"
#include "scenes/gameplay/GameplayContext.h"

namespace {

// A switch row: a caption on the left, the switch on the right showing "On" or "Off".
CustomToggle& SoundSwitch(UiBuilder& ui, GameObject& body, const std::string& name,
                          const std::string& caption, float y) {
    ui.Label(name + "Caption", body, Place{{0.5f, 0.5f}, {-170, y}, {420, 100}}, caption, 44.0f,
             palette::kText, Text::Align::Left);
    Button& button = ui.MakeButton(name, body, Place{{0.5f, 0.5f}, {220, y}, {220, 100}}, "On", {});
    CustomToggle& toggle = button.gameObject().AddComponent<CustomToggle>();
    CustomToggle* t = &toggle;
    button.onClick.AddListener(toggle, [t] { t->Toggle(); });
    Image* art = button.gameObject().GetComponent<Image>();
    Text* label = button.gameObject().GetComponentInChildren<Text>(true);
    toggle.onToggle.AddListener(toggle, [art, label](bool on) {
        art->color = on ? palette::kAccent : palette::kButtonDark;
        label->text = on ? "On" : "Off";
    });
    return toggle;
}

// Shows another label's text, kept current while shown (the energy panel repeats the display's energy
// beside its refill button, and follows the refill).
class TextMirror : public Behaviour {
public:
    Ref<Text> source;
    Ref<Text> target;
    void Update() override {
        if (source && target && target->text != source->text) target->text = source->text;
    }
};

}  // namespace

void BuildCoreSystems(GameplayContext& ctx) {
    Scene& scene = ctx.scene;
    UiBuilder& ui = ctx.ui;
    GameManager& hub = ctx.hub;
    SaveManager& wallet = ctx.wallet;

    // Sound. A controller left by an earlier scene keeps playing and this one removes itself.
    AudioController& audio = BuildAudioController(scene);
    hub.audioController = audio;

    // Level targets.
    LevelManager& levels = scene.CreateObject("LevelManager").AddComponent<LevelManager>();
    levels.targets = LevelManager::LoadTargets(LevelManager::DefaultTargetsFile());
    hub.levelManager = levels;

    // Energy, shown on the display and refilled on the energy panel.
    EnegySystem& energy = scene.CreateObject("EnegySystem").AddComponent<EnegySystem>();
    const DisplayParts& display = ctx.display.get();
    energy.energyText = *display.energyText;
    GameObject& energyPanel = *display.energyPanel;
    GameObject& energyBody = *display.energyPanelBody;
    ui.Label("EnergyInfoText", energyBody, Place{{0.5f, 0.5f}, {0, 120}, {800, 160}},
             "Every served customer uses energy. Refill it to keep the shop going.", 40.0f);
    Image& nowBadge =
        ui.Panel("EnergyNowBadge", energyBody, Place{{0.5f, 0.5f}, {-290, -50}, {240, 110}}, palette::kBadge);
    ui.Label("EnergyNowCaption", nowBadge.gameObject(), Place{{0.5f, 1.0f}, {0, -6}, {220, 40}}, "Energy",
             30.0f, palette::kCaption);
    Text& now =
        ui.Label("EnergyNowText", nowBadge.gameObject(), Place{{0.5f, 0.0f}, {0, 6}, {220, 64}}, "", 48.0f);
    TextMirror& mirror = now.gameObject().AddComponent<TextMirror>();
    mirror.source = energy.energyText;
    mirror.target = now;
    Button& buy = ui.MakeButton("BuyEnergyButton", energyBody, Place{{0.5f, 0.5f}, {130, -50}, {520, 110}},
                                "Refill for " + Format::Currency0(energy.price), {});
    EnegySystem* e = &energy;
    buy.onClick.AddListener(energy, [e] { e->BuyEnergy(); });
    // Running out opens the energy panel, unless another screen already holds the game; a refill
    // closes it again.
    GameManager* h = &hub;
    GameObject* panel = &energyPanel;
    energy.onEnergyDepleted.AddListener(hub, [h, panel] {
        if (!panel->activeSelf() && Time::timeScale() == 1.0f) h->OpenHungerPanel(true);
    });
    energy.onEnergyReset.AddListener(hub, [h, panel] {
        if (panel->activeSelf()) h->OpenHungerPanel(false);
    });
    // Every change pops up beside the energy box: a cost in red, a refill in green. A new change starts
    // the pop-up over.
    GameObject* popup = display.energyPopup;
    Text* popupText = display.energyPopupText;
    energy.onEnergyChanged.AddListener(energy, [popup, popupText](int change) {
        popupText->text = (change > 0 ? "+" : "") + std::to_string(change);
        popupText->color = change > 0 ? palette::kAccent : palette::kCost;
        popup->SetActive(false);
        popup->SetActive(true);
    });

    // Rewards, chosen on the store panel.
    RewardController& rewards = scene.CreateObject("RewardController").AddComponent<RewardController>();
    rewards.energySystem = energy;
    rewards.saveManager = wallet;
    GameObject& storeBody = *display.storePanelBody;
    Button& gold = ui.MakeButton("RewardGoldButton", storeBody, Place{{0.5f, 0.5f}, {-230, -120}, {400, 110}},
                                 "+" + std::to_string(rewards.goldReward) + " Gold", {});
    Button& cash = ui.MakeButton("RewardCashButton", storeBody, Place{{0.5f, 0.5f}, {230, -120}, {400, 110}},
                                 "+" + Format::Currency0(rewards.cashReward), {});
    RewardController* r = &rewards;
    gold.onClick.AddListener(rewards, [r] { r->AddGold(true); });
    cash.onClick.AddListener(rewards, [r] { r->AddCash(true); });
    Button& watchAgain = ui.MakeButton("WatchAgainButton", storeBody,
                                       Place{{0.5f, 0.5f}, {0, 10}, {400, 100}}, "Watch again", {});
    BindWatchAgain(watchAgain.gameObject());

    // The settings panel's sound switches; the helper sits on the panel so it reads them at each show.
    GameObject& settingsPanel = *display.settingsPanel;
    GameObject& settingsBody = *display.settingsPanelBody;
    SettingsHelper& settings = settingsPanel.AddComponent<SettingsHelper>();
    CustomToggle& musicSwitch = SoundSwitch(ui, settingsBody, "MusicToggle", "Music", 110);
    CustomToggle& sfxSwitch = SoundSwitch(ui, settingsBody, "SfxToggle", "Sound effects", -20);
    settings.musicToggle = musicSwitch;
    settings.sfxToggle = sfxSwitch;
    SettingsHelper* s = &settings;
    musicSwitch.onToggle.AddListener(settings, [s](bool on) { s->MuteMusic(on); });
    sfxSwitch.onToggle.AddListener(settings, [s](bool on) { s->MuteSFX(on); });
}
