// The shop's stock and its screens: the stock object (with the inventory screen), the supplier
// market with its product lists, checkout and fuel order panel, and the display buttons that open
// them until the shop computer and the counters do.
#include <string>

#include "ads/BannerGate.h"
#include "core/EscapeCloser.h"
#include "core/GameManager.h"
#include "core/GameTables.h"
#include "core/SaveManager.h"
#include "core/UIBinding.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/ui/NarrowLayout.h"
#include "scenes/gameplay/GameplayContext.h"
#include "stock/Catalogue.h"
#include "stock/CheckoutItem.h"
#include "stock/InventorySystem.h"
#include "stock/InventoryUI.h"
#include "stock/MarketButton.h"
#include "stock/MarketPlace.h"
#include "stock/MarketplaceUI.h"
#include "stock/ProductIconArt.h"
#include "stock/ProductUI.h"
#include "stock/RepeatWhileHeld.h"

namespace {

// With y = 1 at the top, elements anchored here take negative y offsets to move down into their
// parent.
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kLeft{0.0f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr Color kCard = Color::Rgb(44, 62, 86);
constexpr Color kMark = Color::Rgb(46, 150, 84);
// Has no alpha of its own, because the checkout sheet painted with it must hide the product lists
// behind it.
constexpr Color kOpaquePanel = Color::Rgb(24, 36, 52);
// The top of the screen that the market leaves to the display (the cash box), in reference pixels.
constexpr float kDisplayStrip = 100.0f;

// The advert banner is taken away while the market is open, so the display takes the banner's band
// back meanwhile: the cash box then stands in the strip the market leaves to it, and the market keeps
// its height. On the market's dimmer, so it follows the market's showing and hiding.
class DisplayUpWhileShown : public Behaviour {
public:
    Ref<UIRect> display;
    float inset = 0.0f;  // the band the display keeps free otherwise

    void OnEnable() override { SetTop(0.0f); }
    void OnDisable() override { SetTop(-inset); }

private:
    void SetTop(float sizeDelta) {
        if (UIRect* r = display.get()) r->sizeDelta.y = sizeDelta;
    }
};

// Turns a call on a component into a click listener. The listener holds a plain pointer to the
// target and its own copy of the action, so it does not keep the target alive by itself.
template <class T, class F>
void OnClick(Button& button, T& target, F action) {
    T* t = &target;
    button.onClick.AddListener(target, [t, action] { action(*t); });
}

// The root of a template: a UI element with no parent yet, placed relative to whatever it is made under.
GameObject& TemplateRoot(Scene& scene, const std::string& name, const Place& place) {
    GameObject& o = scene.CreateObject(name);
    UIRect& r = o.AddComponent<UIRect>();
    r.anchorMin = r.anchorMax = place.anchor;
    // A negative pivot x stands for "same as the anchor": with kTopLeft and no pivot given, the
    // element's own top left corner is what gets placed at pos.
    r.pivot = place.pivot.x < 0 ? place.anchor : place.pivot;
    r.anchoredPosition = place.pos;
    r.sizeDelta = place.size;
    return o;
}

// A product icon: the shape tinted with the body colour and its label in the accent colour.
Image& Icon(UiBuilder& ui, const std::string& name, GameObject& parent, const Place& place) {
    // Only the shape is returned; the label is reached as its child. The label is a panel too,
    // sized from the icon: a 56 x 56 icon gets a label of 25.2 x 25.2, a little below the middle.
    Image& icon = ui.Panel(name, parent, place, Color::White());
    ui.Panel(name + "Label", icon.gameObject(), Place{{0.5f, 0.4f}, {0, 0}, place.size * 0.45f},
             Color::Black());
    return icon;
}

Template MarketButtonTemplate() {
    return Template{
        "MarketItem", [](Scene& scene) -> GameObject& {
            UiBuilder ui(scene);
            // 180 wide: six cards a row fit an upright phone's canvas too.
            GameObject& root = TemplateRoot(scene, "MarketItem", Place{kLeft, {0, 0}, {180, 140}});
            root.AddComponent<Image>().color = kCard;
            auto& view = root.AddComponent<MarketButton>();
            view.button = root.AddComponent<Button>();
            // Selected, the whole card turns green under its contents: seen at a glance across the list.
            Image& mark =
                ui.Panel("MarketItemSelected", root, Place{{0.5f, 0.5f}, {0, 0}, {180, 140}}, kMark);
            mark.gameObject().SetActive(false);
            view.selected = mark.gameObject();
            view.iconImage = Icon(ui, "MarketItemIcon", root, Place{kTopLeft, {8, -8}, {56, 56}});
            view.priceText = ui.Label("MarketItemPrice", root, Place{kTopLeft, {70, -6}, {102, 30}}, "",
                                      28.0f, palette::kGold, Text::Align::Right);
            ui.Label("MarketItemStockCaption", root, Place{kTopLeft, {70, -36}, {64, 30}}, "stock", 24.0f,
                     palette::kCaption, Text::Align::Left);
            view.currentAmountText = ui.Label("MarketItemStock", root, Place{kTopLeft, {134, -36}, {40, 30}},
                                              "", 26.0f, palette::kText, Text::Align::Right);
            view.nameText = ui.Label("MarketItemName", root, Place{kTopLeft, {6, -70}, {168, 64}}, "", 22.0f,
                                     palette::kText, Text::Align::Center);
            return root;
        }};
}

// Builds one line of the bill: icon, name, minus, units, plus and line total, left to right in a
// 540 wide strip. The last column ends at 414 + 118 = 532, so widening any column means moving
// those after it.
Template CheckoutLineTemplate() {
    return Template{
        "CheckoutLine", [](Scene& scene) -> GameObject& {
            UiBuilder ui(scene);
            GameObject& root = TemplateRoot(scene, "CheckoutLine", Place{kTopLeft, {0, 0}, {540, 46}});
            root.AddComponent<Image>().color = kCard;
            auto& line = root.AddComponent<CheckoutItem>();
            line.iconImage = Icon(ui, "CheckoutIcon", root, Place{kLeft, {4, 0}, {40, 40}});
            line.nameText = ui.Label("CheckoutName", root, Place{kLeft, {50, 0}, {200, 44}}, "", 22.0f,
                                     palette::kText, Text::Align::Left);
            Button& minus = ui.MakeButton("CheckoutMinus", root, Place{kLeft, {256, 0}, {46, 40}}, "-", {},
                                          palette::kButtonDark);
            line.amounts = ui.Label("CheckoutUnits", root, Place{kLeft, {304, 0}, {56, 44}}, "", 26.0f);
            Button& plus = ui.MakeButton("CheckoutPlus", root, Place{kLeft, {362, 0}, {46, 40}}, "+", {},
                                         palette::kButtonDark);
            line.totalCosts = ui.Label("CheckoutLineTotal", root, Place{kLeft, {414, 0}, {118, 44}}, "",
                                       26.0f, palette::kGold, Text::Align::Right);
            line.decrementButton = minus;
            line.incrementButton = plus;
            // Both listeners target the CheckoutItem on this same root, so the buttons of one line
            // change that line alone, however many lines are built from the template.
            OnClick(minus, line, [](CheckoutItem& l) { l.Decrease(); });
            OnClick(plus, line, [](CheckoutItem& l) { l.Increase(); });
            return root;
        }};
}

// Builds one row of the inventory screen. It has no buttons: the ProductUI on its root gets the
// icon and three texts to fill. Price and amount are right-aligned in columns ending at 560 and
// 690 of the 700 available.
Template InventorySlotTemplate() {
    return Template{
        "InventorySlot", [](Scene& scene) -> GameObject& {
            UiBuilder ui(scene);
            GameObject& root = TemplateRoot(scene, "InventorySlot", Place{kTopLeft, {0, 0}, {700, 70}});
            root.AddComponent<Image>().color = kCard;
            auto& slot = root.AddComponent<ProductUI>();
            slot.iconImage = Icon(ui, "SlotIcon", root, Place{kLeft, {8, 0}, {56, 56}});
            slot.nameText = ui.Label("SlotName", root, Place{kLeft, {76, 0}, {360, 64}}, "", 26.0f,
                                     palette::kText, Text::Align::Left);
            slot.priceText = ui.Label("SlotPrice", root, Place{kLeft, {440, 0}, {120, 64}}, "", 26.0f,
                                      palette::kGold, Text::Align::Right);
            slot.amountText = ui.Label("SlotAmount", root, Place{kLeft, {570, 0}, {120, 64}}, "", 30.0f,
                                       palette::kAccent, Text::Align::Right);
            return root;
        }};
}

UIPlacement Placed(const Place& p) {
    UIPlacement u;
    u.anchorMin = u.anchorMax = p.anchor;
    u.pivot = p.pivot.x < 0 ? p.anchor : p.pivot;
    u.anchoredPosition = p.pos;
    u.sizeDelta = p.size;
    return u;
}

// On a narrow canvas `o` takes `narrow`; a button's caption (which fills it) keeps its size.
void Narrow(NarrowLayout& layout, GameObject& o, const Place& narrow) {
    layout.Add(*o.GetComponent<UIRect>(), Placed(narrow));
    if (o.GetComponent<Button>())
        if (Text* caption = o.GetComponentInChildren<Text>(true))
            layout.Add(*caption->GetComponent<UIRect>(), Placed(Place{{0.5f, 0.5f}, {0, 0}, narrow.size}));
}

// A dialog made by UiBuilder::Dialog, `size` on a narrow canvas: its body and its title.
void NarrowDialog(NarrowLayout& layout, GameObject& body, glm::vec2 size) {
    Narrow(layout, body, Place{{0.5f, 0.5f}, {0, 0}, size});
    if (Text* title = body.GetComponentInChildren<Text>(true))
        layout.Add(*title->GetComponent<UIRect>(), Placed(Place{{0.5f, 1.0f}, {0, -30}, {size.x - 60, 90}}));
}

// The canvas width under which the screens take their upright-phone layout (a 480 x 720 window is
// about 1180 wide; the wide layouts need 1600).
constexpr float kNarrowBelow = 1640.0f;
// The widest a screen is on a narrow canvas.
constexpr float kNarrowWidth = 1150.0f;

GameObject& BuildFuelPanel(GameplayContext& ctx, GameObject& parent, InventorySystem& stock, Button& opener,
                           NarrowLayout& layout) {
    UiBuilder& ui = ctx.ui;
    GameObject* body = nullptr;
    GameObject& panel = ui.Dialog("FuelPanel", parent, "Fuel Order", {1560, 720}, body);
    NarrowDialog(layout, *body, {kNarrowWidth, 1000});
    // Wide, one row a fuel under the headers; narrow, each fuel's name and figures over its order
    // controls, the headers over the figures.
    auto label = [&](const std::string& name, const Place& wide, const Place& narrow, const std::string& text,
                     float size, Color colour = palette::kText,
                     Text::Align align = Text::Align::Center) -> Text& {
        Text& t = ui.Label(name, *body, wide, text, size, colour, align);
        Narrow(layout, t.gameObject(), narrow);
        return t;
    };
    auto button = [&](const std::string& name, const Place& wide, const Place& narrow,
                      const std::string& caption, Color colour = palette::kButton) -> Button& {
        Button& b = ui.MakeButton(name, *body, wide, caption, {}, colour);
        Narrow(layout, b.gameObject(), narrow);
        return b;
    };
    label("FuelHeaderStock", Place{kTopLeft, {290, -130}, {190, 50}}, Place{kTopLeft, {350, -130}, {240, 50}},
          "In stock (L)", 30.0f);
    label("FuelHeaderPrice", Place{kTopLeft, {480, -130}, {150, 50}}, Place{kTopLeft, {600, -130}, {200, 50}},
          "Price / L", 30.0f);
    GameObject& orderHeader =
        ui.Label("FuelHeaderOrder", *body, Place{kTopLeft, {640, -130}, {510, 50}}, "Order (L)", 30.0f)
            .gameObject();
    layout.HideWhenNarrow(orderHeader);
    label("FuelHeaderCost", Place{kTopLeft, {1160, -130}, {160, 50}}, Place{kTopLeft, {810, -130}, {200, 50}},
          "Cost", 30.0f);
    for (int row = 0; row < static_cast<int>(kFuelKinds.size()); ++row) {
        const FuelKind& f = kFuelKinds[static_cast<std::size_t>(row)];
        const std::string p(f.objectName);
        const float y = -200.0f - 130.0f * static_cast<float>(row);
        const float ny = -200.0f - 230.0f * static_cast<float>(row);  // narrow: figures
        const float cy = ny - 100.0f;                                 // narrow: order controls
        label(p + "FuelName", Place{kTopLeft, {40, y}, {240, 90}}, Place{kTopLeft, {30, ny}, {310, 90}},
              std::string(f.name), 40.0f, palette::kText, Text::Align::Left);
        Text& litres = label(p + "StockText", Place{kTopLeft, {290, y}, {190, 90}},
                             Place{kTopLeft, {350, ny}, {240, 90}}, "0", 40.0f, palette::kAccent);
        // The price per litre as money, as the order's cost is.
        label(p + "PriceText", Place{kTopLeft, {480, y}, {150, 90}}, Place{kTopLeft, {600, ny}, {200, 90}},
              Format::Currency2(InventorySystem::FuelPricePerLitre(f.id)), 36.0f, palette::kCaption);
        Button& minus10 = button(p + "Minus10Button", Place{kTopLeft, {640, y}, {100, 90}},
                                 Place{kTopLeft, {30, cy}, {110, 90}}, "-10", palette::kButtonDark);
        Button& minus = button(p + "MinusButton", Place{kTopLeft, {750, y}, {90, 90}},
                               Place{kTopLeft, {150, cy}, {100, 90}}, "-", palette::kButtonDark);
        Text& order = label(p + "OrderText", Place{kTopLeft, {845, y}, {110, 90}},
                            Place{kTopLeft, {255, cy}, {140, 90}}, "0", 40.0f);
        Button& plus = button(p + "PlusButton", Place{kTopLeft, {960, y}, {90, 90}},
                              Place{kTopLeft, {400, cy}, {100, 90}}, "+", palette::kButtonDark);
        Button& plus10 = button(p + "Plus10Button", Place{kTopLeft, {1050, y}, {100, 90}},
                                Place{kTopLeft, {510, cy}, {110, 90}}, "+10", palette::kButtonDark);
        // What the order will cost, kept beside it as the quantity changes, so the buy is no surprise.
        Text& cost =
            label(p + "CostText", Place{kTopLeft, {1160, y}, {160, 90}},
                  Place{kTopLeft, {810, ny}, {200, 90}}, Format::Currency0(0), 40.0f, palette::kGold);
        Button& buy = button(p + "BuyButton", Place{kTopLeft, {1330, y}, {200, 90}},
                             Place{kTopLeft, {860, cy}, {260, 90}}, "Buy");
        buy.gameObject().SetActive(false);
        const int id = f.id;
        OnClick(minus, stock, [id](InventorySystem& s) { s.DecreaseQuantity(id); });
        OnClick(plus, stock, [id](InventorySystem& s) { s.IncreaseQuantity(id); });
        OnClick(minus10, stock, [id](InventorySystem& s) {
            for (int k = 0; k < 10; ++k)
                s.DecreaseQuantity(id);
        });
        OnClick(plus10, stock, [id](InventorySystem& s) {
            for (int k = 0; k < 10; ++k)
                s.IncreaseQuantity(id);
        });
        OnClick(buy, stock, [id](InventorySystem& s) { s.SetQuantityOfFuel(id); });
        int* quantity = id == 1 ? &stock.x : id == 2 ? &stock.y : &stock.i;
        Text* costText = &cost;
        auto showCost = [id, quantity, costText] {
            costText->text = Format::Currency0(InventorySystem::FuelOrderCost(id, *quantity));
        };
        // Held, the order's buttons repeat, so a big order is not a click a litre.
        for (Button* b : {&minus10, &minus, &plus, &plus10}) {
            b->onClick.AddListener(cost, showCost);
            b->gameObject().AddComponent<RepeatWhileHeld>();
        }
        switch (id) {
            case 1:
                stock.normalAmount = litres;
                stock.normalPurchaseText = order;
                stock.checkoutNormalbtn = buy.gameObject();
                break;
            case 2:
                stock.highOctaneAmount = litres;
                stock.highoctanePurchaseText = order;
                stock.checkoutHighOctanebtn = buy.gameObject();
                break;
            default:
                stock.dieselAmount = litres;
                stock.dieselPurchaseText = order;
                stock.checkoutDieselbtn = buy.gameObject();
                break;
        }
    }
    Button& close = ui.MakeButton("FuelCloseButton", *body, Place{kBottom, {0, 30}, {320, 96}}, "Close", {},
                                  palette::kButtonDark);
    GameObject* shown = &panel;
    close.onClick.AddListener(panel, [shown] { shown->SetActive(false); });
    opener.onClick.AddListener(panel, [shown] { shown->SetActive(true); });
    ctx.escape.panels.push_back({panel, close});
    return panel;
}

void BuildMarket(GameplayContext& ctx, const Catalogue& catalogue, InventorySystem& stock, MarketPlace& cart,
                 MarketplaceUI& screens, NarrowLayout& layout) {
    UiBuilder& ui = ctx.ui;
    GameObject* body = nullptr;
    // The market leaves the top of the screen to the display, so the cash box stays in sight while
    // buying; six cards a row (the most a level offers) keep it inside an 800x600 window.
    GameObject& market = ui.Dialog("MarketScreen", ctx.hud, "Marketplace", {1520, 960}, body);
    UIRect& dim = *market.GetComponent<UIRect>();
    dim.sizeDelta = {0, -kDisplayStrip};
    dim.anchoredPosition = {0, -kDisplayStrip * 0.5f};
    body->GetComponent<UIRect>()->anchoredPosition = {0.0f, 0.0f};  // no banner to keep clear of
    auto& up = market.AddComponent<DisplayUpWhileShown>();
    up.display = *ctx.gameplayGroup.GetComponent<UIRect>();
    up.inset = ui.TopInsetOn(ctx.gameplayGroup);
    // Narrow, each category's name stands over its row instead of beside it.
    NarrowDialog(layout, *body, {kNarrowWidth, 1440});
    for (int t = 0; t < static_cast<int>(catalogue.categories.size()); ++t) {
        const float y = -104.0f - 152.0f * static_cast<float>(t);
        const float ny = -120.0f - 212.0f * static_cast<float>(t);
        Text& name = ui.Label(
            "MarketCategory" + std::to_string(t), *body, Place{kTopLeft, {24, y}, {210, 140}},
            catalogue.categories[static_cast<std::size_t>(t)], 30.0f, palette::kGold, Text::Align::Left);
        Narrow(layout, name.gameObject(), Place{kTopLeft, {24, ny}, {600, 50}});
        GameObject& container =
            ui.Element("MarketContainer" + std::to_string(t), *body, Place{kTopLeft, {246, y}, {1240, 140}});
        Narrow(layout, container, Place{kTopLeft, {24, ny - 56}, {1100, 140}});
        screens.categoryContainers.emplace_back(container.transform());
    }
    Button& checkOut =
        ui.MakeButton("CheckOutButton", *body, Place{kBottom, {-360, 12}, {320, 80}}, "Check Out", {});
    Button& fuel = ui.MakeButton("FuelOrderButton", *body, Place{kBottom, {0, 12}, {320, 80}}, "Fuel", {},
                                 palette::kButtonDark);
    Button& exit = ui.MakeButton("MarketCloseButton", *body, Place{kBottom, {360, 12}, {320, 80}}, "Close",
                                 {}, palette::kButtonDark);
    Narrow(layout, checkOut.gameObject(), Place{kBottom, {-370, 16}, {340, 84}});
    Narrow(layout, exit.gameObject(), Place{kBottom, {370, 16}, {340, 84}});

    // The checkout and the fuel panel open over the product lists; the checkout hides them whole.
    GameObject* sheet = nullptr;
    GameObject& checkout = ui.Dialog("CheckoutScreen", market, "Checkout", {1520, 960}, sheet);
    sheet->GetComponent<Image>()->color = kOpaquePanel;
    sheet->GetComponent<UIRect>()->anchoredPosition = {0.0f, 0.0f};  // centred over the lists
    // Narrow, the bill stands under the lines instead of beside them.
    NarrowDialog(layout, *sheet, {kNarrowWidth, 1440});
    GameObject& items = ui.Element("CheckoutItems", *sheet, Place{kTopLeft, {30, -120}, {1100, 720}});
    Narrow(layout, items, Place{kTopLeft, {20, -120}, {1110, 800}});
    const char* captions[] = {"Items", "Packaging", "Delivery", "Total"};
    const char* names[] = {"BillItems", "BillPackaging", "BillDelivery", "BillTotal"};
    Text* bill[4] = {};
    for (int k = 0; k < 4; ++k) {
        const float y = -140.0f - 90.0f * static_cast<float>(k) - (k == 3 ? 30.0f : 0.0f);
        const float ny = -960.0f - 76.0f * static_cast<float>(k) - (k == 3 ? 20.0f : 0.0f);
        Text& caption =
            ui.Label(std::string(names[k]) + "Caption", *sheet, Place{kTopLeft, {1150, y}, {170, 70}},
                     captions[k], 32.0f, palette::kText, Text::Align::Left);
        Narrow(layout, caption.gameObject(), Place{kTopLeft, {420, ny}, {260, 70}});
        bill[k] = &ui.Label(names[k], *sheet, Place{kTopLeft, {1320, y}, {170, 70}}, "", 36.0f,
                            k == 3 ? palette::kGold : palette::kText, Text::Align::Right);
        Narrow(layout, bill[k]->gameObject(), Place{kTopLeft, {700, ny}, {300, 70}});
    }
    Button& back = ui.MakeButton("CheckoutBackButton", *sheet, Place{kBottom, {-220, 24}, {360, 96}}, "Back",
                                 {}, palette::kButtonDark);
    Button& pay = ui.MakeButton("PayButton", *sheet, Place{kBottom, {220, 24}, {360, 96}}, "Pay", {});
    GameObject* fuelPanel = &BuildFuelPanel(ctx, market, stock, fuel, layout);
    // The next visit starts on the product lists.
    exit.onClick.AddListener(*fuelPanel, [fuelPanel] { fuelPanel->SetActive(false); });

    screens.marketButtonTemplate = MarketButtonTemplate();
    screens.buttonGrid = GridPlacement{6, {206.0f, -150.0f}};
    layout.changed = [s = &screens](bool narrow) {
        s->buttonGrid = GridPlacement{6, {narrow ? 186.0f : 206.0f, -150.0f}};
    };
    screens.checkoutItemTemplate = CheckoutLineTemplate();
    screens.lineGrid = GridPlacement{2, {552.0f, -50.0f}};
    screens.inventory = stock;
    screens.marketGO = market;
    market.AddComponent<BannerGate>().mode = BannerGate::Mode::TakeBannerDown;
    screens.checkOutScreen = checkout;
    screens.itemListPanel = items.transform();
    screens.exitButton = exit.gameObject();
    screens.market = cart;
    screens.proceed = pay.gameObject();
    screens.finalCost = *bill[0];
    screens.packagingCost = *bill[1];
    screens.deliveryCharges = *bill[2];
    screens.grossTotal = *bill[3];
    cart.checkOutButton = checkOut.gameObject();
    cart.ui = screens;
    cart.inventory = stock;

    OnClick(checkOut, cart, [](MarketPlace& m) { m.CheckOut(); });
    OnClick(pay, cart, [](MarketPlace& m) { m.Transact(); });
    OnClick(back, screens, [](MarketplaceUI& s) { s.BackFromCheckOut(); });
    ctx.escape.panels.push_back({market, exit});
    ctx.escape.panels.push_back({checkout, back});
    OnClick(exit, screens, [](MarketplaceUI& s) { s.CloseMarket(); });
}

void BuildInventoryScreen(GameplayContext& ctx, const Catalogue& catalogue, InventorySystem& stock,
                          InventoryUI& screen, NarrowLayout& layout) {
    UiBuilder& ui = ctx.ui;
    GameObject* body = nullptr;
    GameObject& root = ui.Dialog("InventoryScreen", ctx.hud, "Inventory", {1600, 960}, body);
    // Narrow, the tabs take two rows and the slots one column.
    NarrowDialog(layout, *body, {kNarrowWidth, 1300});
    const int count = static_cast<int>(catalogue.categories.size());
    for (int t = 0; t < count; ++t) {
        const float x = 30.0f + 310.0f * static_cast<float>(t);
        Button& tab =
            ui.MakeButton("InventoryTab" + std::to_string(t), *body, Place{kTopLeft, {x, -120}, {300, 76}},
                          catalogue.categories[static_cast<std::size_t>(t)], {}, palette::kButtonDark);
        tab.gameObject().GetComponentInChildren<Text>(true)->fontSize = 28.0f;
        Narrow(
            layout, tab.gameObject(),
            Place{kTopLeft,
                  {35.0f + 365.0f * static_cast<float>(t % 3), -120.0f - 92.0f * static_cast<float>(t / 3)},
                  {350, 76}});
        Image& active = ui.Panel("InventoryTabActive" + std::to_string(t), tab.gameObject(),
                                 Place{{0.5f, 0.0f}, {0, 0}, {300, 10}}, palette::kButton);
        active.gameObject().SetActive(false);
        screen.activeButtons.emplace_back(active.gameObject());
        OnClick(tab, screen, [t](InventoryUI& s) { s.ShowProductsOfType(t); });
    }
    GameObject& items = ui.Element("InventoryItems", *body, Place{kTopLeft, {60, -220}, {1480, 620}});
    Narrow(layout, items, Place{kTopLeft, {225, -320}, {700, 800}});
    Image& notice =
        ui.Panel("ToBeUnlocked", *body, Place{{0.5f, 0.5f}, {0, -20}, {900, 160}}, palette::kBadge);
    Text& noticeText = ui.Label("LevelToBeUnlocked", notice.gameObject(),
                                Place{{0.5f, 0.5f}, {0, 0}, {880, 150}}, "", 48.0f, palette::kGold);
    notice.gameObject().SetActive(false);
    Button& close = ui.MakeButton("InventoryCloseButton", *body, Place{kBottom, {0, 24}, {360, 96}}, "Close",
                                  {}, palette::kButtonDark);

    screen.inventory = stock;
    screen.productInventroySlot = InventorySlotTemplate();
    screen.slotGrid = GridPlacement{2, {740.0f, -80.0f}};
    layout.changed = [s = &screen](bool narrow) {
        s->slotGrid = narrow ? GridPlacement{1, {0.0f, -80.0f}} : GridPlacement{2, {740.0f, -80.0f}};
    };
    screen.itemArea = items.transform();
    screen.toBeUnlocked = notice.gameObject();
    screen.levelToBeUnlocked = noticeText;
    screen.inventoryGO = root;
    OnClick(close, screen, [](InventoryUI& s) { s.CloseInventory(); });
    ctx.escape.panels.push_back({root, close});
}

}  // namespace

void BuildStock(GameplayContext& ctx) {
    ProductIconArt::RegisterSprites();
    Catalogue catalogue;
    try {
        catalogue = Catalogue::Load(ctx.catalogueFile);
    } catch (const CatalogueError& e) {
        // The game still starts, with an empty shop, so the designer reads the fix in the log.
        Debug::LogError(std::string("the shop has no products: ") + e.what());
    }

    GameObject& stockObject = ctx.scene.CreateObject("InventorySystem");
    InventorySystem& stock = stockObject.AddComponent<InventorySystem>();
    InventoryUI& inventoryScreen = stockObject.AddComponent<InventoryUI>();
    stock.products = std::move(catalogue.products);
    stock.inventory = catalogue.startingStock;
    for (const FuelKind& f : kFuelKinds)
        stock.fuelInventory.push_back({f.purchasePrice, std::string(f.name), 0, f.id});

    GameObject& marketObject = ctx.scene.CreateObject("MarketPlace");
    MarketPlace& cart = marketObject.AddComponent<MarketPlace>();
    MarketplaceUI& screens = marketObject.AddComponent<MarketplaceUI>();

    // The screens' layouts for an upright phone; their objects stay shown whatever screen is open.
    NarrowLayout& marketLayout = marketObject.AddComponent<NarrowLayout>();
    marketLayout.narrowBelow = kNarrowBelow;
    NarrowLayout& inventoryLayout = stockObject.AddComponent<NarrowLayout>();
    inventoryLayout.narrowBelow = kNarrowBelow;
    BuildMarket(ctx, catalogue, stock, cart, screens, marketLayout);
    BuildInventoryScreen(ctx, catalogue, stock, inventoryScreen, inventoryLayout);

    // Until the shop computer opens the market, a display button does; these hide with the display's
    // other buttons while a screen is open.
    Button& openMarket = ctx.ui.MakeButton("OpenMarketButton", ctx.gameplayGroup,
                                           Place{{1, 1}, {-24, -272}, {240, 76}}, "Market", {});
    Button& openInventory = ctx.ui.MakeButton("OpenInventoryButton", ctx.gameplayGroup,
                                              Place{{1, 1}, {-24, -356}, {240, 76}}, "Inventory", {});
    OnClick(openMarket, screens, [](MarketplaceUI& s) { s.OpenMarket(); });
    OnClick(openInventory, inventoryScreen, [](InventoryUI& s) { s.OpenInventory(); });
    ctx.binding.otherButtons.emplace_back(openMarket.gameObject());
    ctx.binding.otherButtons.emplace_back(openInventory.gameObject());
    ctx.goods.Make({&stock, catalogue.categories, &openMarket, &openInventory});

    ctx.hub.inventorySystem = stock;
    ctx.hub.market = cart;
}
