// The short "Loading…" card over the display at each load of the gameplay scene: the station settles
// behind it while it plays the loading sound, then it hides itself.
#include "flow/FakeLoading.h"
#include "scenes/gameplay/GameplayContext.h"

namespace {
constexpr int kCardSortingOrder = 500;  // over the display, under the network watchdog
}

void BuildLoadingCard(GameplayContext& ctx) {
    UiBuilder& ui = ctx.ui;
    GameObject& card = ui.Canvas("FakeLoadingCanvas");
    card.GetComponent<Canvas>()->sortingOrder = kCardSortingOrder;
    card.AddComponent<Image>().color = Color::Rgb(20, 30, 44);
    ui.Label("FakeLoadingText", card, Place{{0.5f, 0.5f}, {0, 0}, {1000, 100}}, "Loading…", 64.0f);
    card.AddComponent<FakeLoading>();
}
