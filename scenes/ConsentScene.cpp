// The consent question: a panel that fades in, then shows its three buttons (privacy policy, "Yes",
// "No"). A player who answered before never sees it.
#include "scenes/ConsentScene.h"

#include "flow/AppTrackingTransparencyExample.h"
#include "flow/PanelFadeIn.h"
#include "flow/UserConsent.h"
#include "scenes/FlowAddresses.h"
#include "scenes/UiBuilder.h"

// Wires a loop between the panel and UserConsent: the fade's `shown` event calls InitConsent, and
// Yes or No ends in ContinueGame with the answer as a bool.
void BuildConsentScene(Scene& scene) {
    UiBuilder ui(scene);
    GameObject& canvas = ui.Canvas("ConsentCanvas");
    canvas.AddComponent<Image>().color = Color::Rgb(34, 52, 76);
    UserConsent& consent = canvas.AddComponent<UserConsent>();
    canvas.AddComponent<AppTrackingTransparencyExample>();

    Image& panel = ui.Panel("ConsentPanel", canvas, Place{{0.5f, 0.5f}, {0, 0}, {1100, 720}});
    GameObject& body = panel.gameObject();
    ui.Label("ConsentTitle", body, Place{{0.5f, 1.0f}, {0, -50}, {1000, 90}}, "Your data, your choice", 64.0f,
             palette::kGold);
    ui.Label("ConsentText", body, Place{{0.5f, 0.5f}, {0, 90}, {980, 260}},
             "Roadstop is free and shows adverts. May our advertising partners use data about your device "
             "to show you adverts that suit you? Either way you get the whole game.",
             40.0f);
    Button& privacy = ui.MakeButton("PrivacyPolicyButton", body, Place{{0.5f, 0.0f}, {0, 230}, {520, 84}},
                                    "Privacy policy", {}, palette::kButtonDark);
    // Yes and No sit 400 units apart and are 340 wide, which leaves a gap of 60 between them.
    Button& yes = ui.MakeButton("ConsentYesButton", body, Place{{0.5f, 0.0f}, {-200, 70}, {340, 110}}, "Yes",
                                {}, palette::kAccent);
    Button& no = ui.MakeButton("ConsentNoButton", body, Place{{0.5f, 0.0f}, {200, 70}, {340, 110}}, "No", {});

    // Each handler tests this Ref first, so an event that arrives after the component is gone does
    // nothing.
    Ref<UserConsent> owner(&consent);
    privacy.onClick.AddListener([owner] {
        if (owner) owner->PrivacyPolicy(flow_addresses::kPrivacyPolicy);
    });
    yes.onClick.AddListener([owner] {
        if (owner) owner->ContinueGame(true);
    });
    no.onClick.AddListener([owner] {
        if (owner) owner->ContinueGame(false);
    });
    // The buttons start hidden and are listed for UserConsent to show; a new button left out of
    // this loop would be visible during the fade.
    for (Button* b : {&privacy, &yes, &no}) {
        b->gameObject().SetActive(false);
        consent.ButtonToShow.emplace_back(&b->gameObject());
    }

    PanelFadeIn& fade = body.AddComponent<PanelFadeIn>();
    fade.shown.AddListener([owner] {
        if (owner) owner->InitConsent();
    });
    // UserConsent sits on the canvas, which stays active, so it can still run and open this panel
    // through `consent`.
    body.SetActive(false);
    consent.consent = body;
}
