/*
 * Builds the canvas that carries the advert components and wires scene buttons to them.
 * BuildAdvertObject adds the components, copies the provider's settings into the manager, then
 * lays out the status label and the in-house panel. BindWatchAgain needs no canvas when it runs:
 * the press looks the dispatcher up through AddsMain::Instance, while a small polling component
 * follows the stored reward state.
 */
#include "scenes/AdvertObject.h"

#include "ads/AdMobManager.h"
#include "ads/AddsMain.h"
#include "ads/BundleIdList.h"
#include "core/RewardController.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/ads/SimAdProvider.h"
#include "scenes/UiBuilder.h"

namespace {
constexpr int kAdvertSortingOrder = 900;  // over the scenes' canvases, under the network watchdog

// Shows `target` (the button) while a reward is chosen; it runs only while its panel is open.
class ShowWhenRewardChosen : public Behaviour {
public:
    Ref<GameObject> target;
    void Update() override {
        // The fallback 0 is neither gold nor cash, so the button stays hidden while nothing is
        // stored.
        const int state = Prefs::GetInt(RewardController::kRewardStateKey, 0);
        const bool chosen = state == RewardController::kGold || state == RewardController::kCash;
        if (GameObject* t = target.get(); t && t->activeSelf() != chosen) t->SetActive(chosen);
    }
};

// Looked up at each press, since the instance may come from an earlier scene's canvas. With none
// loaded it throws, and the press does nothing further.
AddsMain& Dispatcher() {
    AddsMain* d = AddsMain::Instance.get();
    if (!d) throw MissingReference("no advert object is loaded");
    return *d;
}
}  // namespace

GameObject& BuildAdvertObject(UiBuilder& ui) {
    GameObject& root = ui.Canvas("Adverts");
    root.GetComponent<Canvas>()->sortingOrder = kAdvertSortingOrder;
    // The dispatcher first: a copy destroys its object before anything else of it acts.
    AddsMain& dispatcher = root.AddComponent<AddsMain>();
    AdMobManager& manager = root.AddComponent<AdMobManager>();
    root.AddComponent<BundleIdList>();

    manager.bannerTestId_android = SimAdProvider::kTestBannerId;
    manager.interstitialTestId_android = SimAdProvider::kTestInterstitialId;
    manager.rewardTestId_android = SimAdProvider::kTestRewardedId;
    manager.appOpenAd_android = SimAdProvider::kTestAppOpenId;
    const SimAdConfig& config = Runtime::Current().Get<SimAdProvider>().config();
    manager.dontInitializeAdMob = !config.enabled;
    // An unset option keeps the manager's own default; only a value that is present replaces it.
    if (config.testing) manager.isTestingActive = *config.testing;
    if (config.childDirected) manager.isChildDirected = *config.childDirected;
    if (config.openAds) manager.shouldUseOpenAds = *config.openAds;

    // Along the bottom edge, clear of the menu's buttons and of the rectangle at the bottom left.
    Text& status = ui.Label("IdState", root, Place{{0.5f, 0.0f}, {0, 8}, {1200, 40}}, "", 24.0f,
                            palette::kCaption, Text::Align::Center);
    dispatcher.IdState = status;
    // Read after the override above, so a configured testing value of false hides the label
    // whatever the default was.
    status.gameObject().SetActive(manager.isTestingActive);

    GameObject& big = ui.Group("Big", root);
    // The strip must be created before the panel, because the entry points reach both by child
    // index.
    GameObject& moreApps = ui.Element("MoreApps", big, Place{{0.5f, 0.0f}, {0, 20}, {1200, 160}});
    moreApps.SetActive(false);
    GameObject& panel = ui.Group("BigPanel", big);
    panel.AddComponent<Image>().color = Color::Rgb(0, 0, 0, 170);
    Image& frame = ui.Panel("BigFrame", panel, Place{{0.5f, 0.5f}, {0, 0}, {1000, 620}});
    GameObject& content = ui.Group("BigContent", frame.gameObject());
    ui.Label("BigTitle", content, Place{{0.5f, 1.0f}, {0, -50}, {900, 90}}, "Roadstop", 70.0f,
             palette::kGold);
    ui.Label("BigText", content, Place{{0.5f, 0.5f}, {0, 30}, {880, 200}},
             "Thanks for playing! Keep the pumps running and the shelves full.", 40.0f);
    Ref<GameObject> panelRef(&panel);
    Ref<GameObject> contentRef(&content);
    ui.MakeButton("BigCloseButton", content, Place{{0.5f, 0.0f}, {0, 50}, {340, 100}}, "Close",
                  [panelRef, contentRef] {
                      if (GameObject* c = contentRef.get()) c->SetActive(false);
                      if (GameObject* p = panelRef.get()) p->SetActive(false);
                  });
    // Content and panel are switched off separately, so opening needs both switched on: the panel
    // alone would show an empty frame over the dark backdrop.
    content.SetActive(false);
    panel.SetActive(false);
    return root;
}

void BindWatchAgain(GameObject& button) {
    if (Button* b = button.GetComponent<Button>()) b->onClick.AddListener([] { Dispatcher().AnyAdReward(); });
    // Placed on the parent because the button starts hidden, and a component on a hidden object
    // gets no Update with which to show it again.
    if (Transform* parent = button.transform().parent())
        parent->gameObject().AddComponent<ShowWhenRewardChosen>().target = button;
    button.SetActive(false);
}
