// Trading with a customer: the trade window with its buyer and seller panels, the trade manager and
// the trade shot (a virtual camera in front of the customer over the counter).
#include <algorithm>
#include <cmath>

#include "ads/BannerGate.h"
#include "core/EscapeCloser.h"
#include "core/GameManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Sprites.h"
#include "scenes/gameplay/GameplayContext.h"
#include "shop/TradeManager.h"
#include "shop/TraderUI.h"

namespace {

constexpr Color kAcceptColour = Color::Rgb(70, 176, 92);
constexpr Color kRejectColour = Color::Rgb(212, 72, 60);
constexpr Color kNegotiateColour = palette::kGold;
constexpr glm::vec2 kWindowSize{1080.0f, 640.0f};

// A filled triangle pointing up or down, white, soft at the edges, for the price arrows.
TextureRef MakeArrow(bool up) {
    constexpr int kSize = 48;
    auto t = Texture2D::Create(kSize, kSize);
    t->wrapMode = Texture2D::WrapMode::Clamp;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSize;
            float v = (static_cast<float>(y) + 0.5f) / kSize;  // rows from the bottom
            if (!up) v = 1.0f - v;
            // Inside when below the two slanted edges and above the base.
            const float half = (1.0f - v) * 0.5f;
            const float edge = std::min({half - std::abs(u - 0.5f), v - 0.08f}) * kSize;
            t->SetPixel(x, y, Color{1, 1, 1, std::clamp(edge + 0.5f, 0.0f, 1.0f)});
        }
    t->Apply();
    return t;
}

struct PanelParts {
    Text* name;
    Text* product;
    Image* icon;
    Text* worth;
    Text* price;
    Text* percent;
    Image* arrow;
    Text* reason;
    GameObject* accept;
    GameObject* reject;
    GameObject* negotiate;
    GameObject* bigReject;
};

// One panel: the customer's name as the title, the product with its icon, the catalogue price, the
// customer's price with the difference and its arrow, and the buttons.
PanelParts BuildPanel(UiBuilder& ui, GameObject& window, const std::string& n, const std::string& caption,
                      TradeManager& trade) {
    GameObject& panel = ui.Group(n, window);
    PanelParts p{};
    TradeManager* t = &trade;
    p.name = &ui.Label(n + "CustomerName", panel, Place{{0.5f, 1.0f}, {0, -28}, {980, 80}}, "", 60.0f,
                       palette::kGold);
    ui.Label(n + "Caption", panel, Place{{0.5f, 1.0f}, {0, -100}, {980, 50}}, caption, 34.0f,
             Color::Rgb(190, 204, 220));
    Image& iconBack = ui.Panel(n + "IconBack", panel, Place{{0.0f, 1.0f}, {50, -170}, {210, 210}},
                               Color::Rgb(236, 232, 220));
    p.icon = &ui.Panel(n + "ProductIcon", iconBack.gameObject(), Place{{0.5f, 0.5f}, {0, 0}, {170, 170}},
                       Color::White());
    ui.Panel(n + "ProductIconLabel", p.icon->gameObject(), Place{{0.5f, 0.5f}, {0, 0}, {170, 170}},
             Color::Black());  // the icon's label in its accent colour
    p.product = &ui.Label(n + "ProductName", panel, Place{{0.0f, 1.0f}, {300, -170}, {730, 70}}, "", 48.0f,
                          palette::kText, Text::Align::Left);
    p.worth = &ui.Label(n + "Worth", panel, Place{{0.0f, 1.0f}, {300, -245}, {730, 60}}, "", 42.0f,
                        Color::Rgb(200, 212, 226), Text::Align::Left);
    p.price = &ui.Label(n + "Price", panel, Place{{0.0f, 1.0f}, {300, -315}, {420, 76}}, "", 58.0f,
                        palette::kText, Text::Align::Left);
    p.arrow = &ui.Panel(n + "Arrow", panel, Place{{0.0f, 1.0f}, {730, -327}, {52, 52}}, Color::White());
    p.percent = &ui.Label(n + "Percent", panel, Place{{0.0f, 1.0f}, {795, -315}, {240, 76}}, "", 52.0f,
                          palette::kText, Text::Align::Left);

    const float y = 70.0f;
    p.accept = &ui.MakeButton(
                      n + "AcceptButton", panel, Place{{0.5f, 0.0f}, {-340, y}, {300, 110}}, "Accept",
                      [t] { t->Accept(); }, kAcceptColour)
                    .gameObject();
    p.negotiate = &ui.MakeButton(
                         n + "NegotiateButton", panel, Place{{0.5f, 0.0f}, {0, y}, {340, 110}},
                         "Negotiate (2 gold)", [t] { t->Negotiate(); }, kNegotiateColour)
                       .gameObject();
    p.reject = &ui.MakeButton(
                      n + "RejectButton", panel, Place{{0.5f, 0.0f}, {340, y}, {300, 110}}, "Reject",
                      [t] { t->Reject(); }, kRejectColour)
                    .gameObject();
    p.bigReject = &ui.MakeButton(
                         n + "BigRejectButton", panel, Place{{0.5f, 0.0f}, {0, y}, {700, 110}}, "Reject",
                         [t] { t->Reject(); }, kRejectColour)
                       .gameObject();
    p.reason = &ui.Label(n + "Reason", panel, Place{{0.5f, 0.0f}, {0, 170}, {900, 56}}, "", 40.0f,
                         Color::Rgb(255, 170, 150));
    for (GameObject* b : {p.accept, p.reject, p.bigReject})
        b->GetComponentInChildren<Text>(true)->fontSize = 40.0f;
    p.negotiate->GetComponentInChildren<Text>(true)->fontSize = 32.0f;
    return p;
}

}  // namespace

void BuildTrade(GameplayContext& ctx) {
    Scene& scene = ctx.scene;
    UiBuilder& ui = ctx.ui;
    if (!Sprites::Find(TraderUI::kArrowUp)) Sprites::Register(TraderUI::kArrowUp, MakeArrow(true));
    if (!Sprites::Find(TraderUI::kArrowDown)) Sprites::Register(TraderUI::kArrowDown, MakeArrow(false));

    GameObject& managerObject = scene.CreateObject("TradeManager");
    TradeManager& trade = managerObject.AddComponent<TradeManager>();
    TraderUI& window = managerObject.AddComponent<TraderUI>();
    trade.ui = window;
    ctx.hub.tradeManager = trade;

    // The window sits on the display's canvas but outside the controls and the gameplay group, which
    // the trade hides. Opaque, so the world behind does not fight the figures.
    Image& back = ui.Panel("TradeWindow", ctx.hud, Place{{0.5f, 0.5f}, {0, -20}, kWindowSize},
                           Color::Rgb(24, 36, 52, 250));
    window.traderGO = back.gameObject();

    const PanelParts b = BuildPanel(ui, back.gameObject(), "Buyer", "wants to buy", trade);
    window.buyer = b.name->transform().parent()->gameObject();
    window.customerName = *b.name;
    window.productName = *b.product;
    window.productIcon = *b.icon;
    window.productActualCost = *b.worth;
    window.offer = *b.price;
    window.rate = *b.percent;
    window.rateArrow = *b.arrow;
    window.buyerReason = *b.reason;
    window.acceptButton = *b.accept;
    window.rejectButton = *b.reject;
    window.negotiateButton = *b.negotiate;
    window.bigRejectButton = *b.bigReject;

    const PanelParts s = BuildPanel(ui, back.gameObject(), "Seller", "wants to sell", trade);
    window.seller = s.name->transform().parent()->gameObject();
    window.sellerName = *s.name;
    window.sellingProductName = *s.product;
    window.sellingProductIcon = *s.icon;
    window.sellingProductActualCost = *s.worth;
    window.bidText = *s.price;
    window.sellingProfit = *s.percent;
    window.profitArrow = *s.arrow;
    window.sellerReason = *s.reason;
    window.sellingAcceptButton = *s.accept;
    window.rejectSellingButton = *s.reject;
    window.negoSellingButton = *s.negotiate;
    window.bigRejectSellingButton = *s.bigReject;
    // Backing out without a decision: the customer keeps waiting at its counter. Escape presses it too,
    // so the window never closes behind the trade's back.
    TradeManager* t = &trade;
    Button& close = ui.MakeButton(
        "TradeCloseButton", back.gameObject(), Place{{1.0f, 1.0f}, {-24, -24}, {170, 76}, {1.0f, 1.0f}},
        "Close", [t] { t->RollBack(); }, Color::Rgb(70, 84, 104));
    close.gameObject().GetComponentInChildren<Text>(true)->fontSize = 32.0f;
    ctx.escape.panels.push_back({back.gameObject(), close});
    back.gameObject().AddComponent<BannerGate>().mode = BannerGate::Mode::TakeBannerDown;
    back.gameObject().SetActive(false);

    // The trade shot: in front of the customer (who faces the counter, and so the player), a little to
    // one side and above the counter top, looking at its face; the camera brain blends to it.
    GameObject& shot = scene.CreateObject("TradeFocusCamera");
    VirtualCamera& cam = shot.AddComponent<VirtualCamera>();
    cam.followOffset = {0.45f, 1.75f, 1.6f};
    cam.fieldOfView = 50.0f;
    // Kept out of what comes between it and the face (the customer turning to go, another walking by).
    cam.keepClear = 0.2f;
    trade.focusCamera = shot;
    trade.vCamera = cam;
    shot.SetActive(false);
}
