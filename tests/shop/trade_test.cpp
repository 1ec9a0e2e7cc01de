// One trade at a time: the focus shot, the window opening 2.15 s after serving, the player's decision,
// the paid negotiation and the roll-back, and the display's lock that they share with the camera show.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/UIBinding.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "shop/Customer.h"
#include "shop/TradeManager.h"
#include "shop/TraderUI.h"
#include "stock/InventorySystem.h"

namespace {

// Every test starts with the game running, an idle trade manager and a bare window. Waiting puts a
// customer at the counter, Interact starts its trade, and rt.RunGameSeconds carries the timers
// across their limits in 0.02 s frames.
class TradeTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Two gold pay for exactly one negotiation.
        Returning({{"C_CASH", 1000}, {"C_GOLD", 2}, {"C_LEVEL", 2}});
        Start();
        display = hub->uiBinding.get();
        GameObject& windowObject = CreateGameObject("TestTradeWindow");
        window = &windowObject.AddComponent<TraderUI>();
        window->traderGO = windowObject;
        // The panels and buttons are plain objects, because the tests read only whether they are
        // active. The labels below also need a Text, whose words and colour are compared.
        for (auto* slot :
             {&window->buyer, &window->seller, &window->acceptButton, &window->rejectButton,
              &window->negotiateButton, &window->bigRejectButton, &window->sellingAcceptButton,
              &window->rejectSellingButton, &window->negoSellingButton, &window->bigRejectSellingButton})
            *slot = CreateGameObject("Part", &windowObject.transform());
        for (auto* slot : {&window->customerName, &window->productName, &window->productActualCost,
                           &window->offer, &window->rate, &window->sellerName, &window->sellingProductName,
                           &window->bidText, &window->sellingProductActualCost, &window->sellingProfit,
                           &window->buyerReason, &window->sellerReason})
            *slot = CreateGameObject("Label", &windowObject.transform()).AddComponent<Text>();
        GameObject& shot = CreateGameObject("TestFocusCamera");
        shot.AddComponent<VirtualCamera>();
        trade = &CreateGameObject("TestTradeManager").AddComponent<TradeManager>();
        trade->ui = window;
        trade->focusCamera = shot;
        // The hub must point at this manager in place of whichever it held, and Initialize runs
        // only after the window, the focus camera and this link are set.
        hub->tradeManager = trade;
        trade->Initialize();
        product = hub->inventorySystem->products.front().get();
        // A price of 10 keeps the percentages easy to follow: an offer of 15 is +50%, one of 12 is
        // +20%.
        product->price = 10;
    }
    // Type 0 buys from the shop and type 1 sells to it. The fields are filled by hand, so no
    // chance is involved in the product or the offer, and the product's price must already be set
    // because the rate is derived from it. The scene holds the customer; the reference is good
    // until its object is destroyed.
    Customer& Waiting(int type, float offer) {
        GameObject& o = CreateGameObject("Customer");
        Customer& c = o.AddComponent<Customer>();
        c.headUp = CreateGameObject("HeadUp", &o.transform());
        c.productToTrade = product;
        c.customerType = type;
        c.offer = offer;
        const float price = static_cast<float>(product->price);
        // An offer of 15 against 10 gives (15 - 10) / 10 * 100 = 50. A free product would divide
        // by zero, so its rate is 0.
        c.rate = price != 0.0f ? (offer - price) / price * 100.0f : 0.0f;
        c.customerName = "Ada";
        c.Ready();
        return c;
    }
    // Both halves of the display must be on, so a false result means that at least one is hidden,
    // not necessarily both.
    bool ControlsShown() const { return display->controls->activeSelf() && display->gameplay->activeSelf(); }

    // None of these pointers owns anything: the objects belong to the running game, and SetUp
    // fills the pointers anew for each test.
    UIBinding* display = nullptr;
    TraderUI* window = nullptr;
    TradeManager* trade = nullptr;
    Product* product = nullptr;
};

TEST_F(TradeTest, WindowOpensAfterTheFocusAndControlsComeBackTwoSecondsAfterTheDecision) {
    // A buyer can be accepted only with the product in stock; without this unit the window would
    // offer the big reject button instead.
    hub->inventorySystem->Add(*product, 1);
    Customer& c = Waiting(0, 15.0f);
    c.Interact();
    EXPECT_FALSE(c.isReady);
    EXPECT_FALSE(ControlsShown());
    EXPECT_TRUE(trade->focusCamera->activeSelf());
    // The two runs straddle the opening time: 2.1 s is still short of 2.15 s, and the next 0.1 s
    // reaches 2.2 s.
    rt.RunGameSeconds(2.1, 0.02f);
    EXPECT_FALSE(window->isOpen()) << "never before 2.15 s";
    rt.RunGameSeconds(0.1, 0.02f);
    ASSERT_TRUE(window->isOpen());
    EXPECT_EQ(window->offer->text, "$15");
    EXPECT_EQ(window->rate->text, "[+50%]");
    EXPECT_EQ(window->productActualCost->text, "Cost: $10");
    EXPECT_TRUE(window->acceptButton->activeSelf());
    EXPECT_FALSE(window->bigRejectButton->activeSelf());

    Waiting(0, 12.0f).Interact();
    EXPECT_EQ(trade->currentCustomer.get(), &c) << "a second trade is refused while one is under way";

    trade->Accept();
    EXPECT_FALSE(window->isOpen());
    // The same straddling for the way back: at 1.9 s after the decision the controls are still
    // hidden, at 2.1 s they are back.
    rt.RunGameSeconds(1.9, 0.02f);
    EXPECT_FALSE(ControlsShown());
    rt.RunGameSeconds(0.2, 0.02f);
    EXPECT_TRUE(ControlsShown());
    EXPECT_FALSE(trade->focusCamera->activeSelf());
    EXPECT_TRUE(trade->idle());
}

// The percentage is worked out in whole numbers from the two prices: 41 against 100 is 59 (the float
// rate would give 58), a rate of -0.5 is no difference, and a free product has none.
TEST_F(TradeTest, WindowTextsAndButtonsForEachPanel) {
    // One row is one trade: the price, the customer and the shop's means go in, and the texts, the
    // colour and the buttons are expected out. When a trade is not possible, the reason says why
    // and the big reject button replaces the accept button.
    struct Case {
        int price;
        int type;
        float offer;
        int cash;
        bool inStock;
        const char* figure;
        const char* percent;
        Color colour;
        bool possible;
        const char* reason;
    };
    // Green means good for the shop. A seller asking 6 for a product worth 10 shows 40 in green,
    // one asking 13 shows 30 in red, and neither figure carries a sign. No difference is green for
    // a buyer but red for a seller, as 199 against 200 shows. Cash of 13 just covers an asking
    // price of 13, while 12 does not.
    const Case cases[] = {
        {10, 0, 8, 1000, true, "$8", "[-20%]", Color::Red(), true, ""},
        {10, 0, 15, 1000, false, "$15", "[+50%]", Color::Green(), false, "Out of stock"},
        {10, 1, 6, 1000, true, "Asking: $6", "[40%]", Color::Green(), true, ""},
        {10, 1, 13, 1000, true, "Asking: $13", "[30%]", Color::Red(), true, ""},
        {10, 1, 13, 13, true, "Asking: $13", "[30%]", Color::Red(), true, ""},
        {10, 1, 13, 12, true, "Asking: $13", "[30%]", Color::Red(), false, "Not enough cash"},
        {200, 0, 199, 1000, true, "$199", "[+0%]", Color::Green(), true, ""},
        {200, 1, 199, 1000, true, "Asking: $199", "[0%]", Color::Red(), true, ""},
        {100, 1, 41, 1000, true, "Asking: $41", "[59%]", Color::Green(), true, ""},
        {100, 0, 41, 1000, true, "$41", "[-59%]", Color::Red(), true, ""},
        {0, 0, 5, 1000, true, "$5", "[+0%]", Color::Green(), true, ""},
        {0, 1, 0, 1000, true, "Asking: $0", "[0%]", Color::Red(), true, ""},
    };
    for (const Case& k : cases) {
        // The price has to change before Waiting is called, which works out the customer's rate
        // from it.
        product->price = k.price;
        Prefs::SetInt("C_CASH", k.cash);
        // Stock carries over from row to row, so a unit is added only when there is none, and the
        // loop below removes units until the product is gone.
        if (k.inStock && !hub->inventorySystem->HasThisProductInInventory(*product))
            hub->inventorySystem->Add(*product, 1);
        while (!k.inStock && hub->inventorySystem->HasThisProductInInventory(*product))
            hub->inventorySystem->Remove(*product);
        Customer& c = Waiting(k.type, k.offer);
        // Setup is called directly, without a trade or its 2.15 s wait. The same window is
        // refilled for each row, so a panel, reason or button left over from the row before would
        // show up here.
        window->Setup(c, *product);
        const bool seller = k.type == 1;
        EXPECT_EQ(window->seller->activeSelf(), seller);
        EXPECT_EQ(window->buyer->activeSelf(), !seller);
        Text* figure = seller ? window->bidText.get() : window->offer.get();
        Text* percent = seller ? window->sellingProfit.get() : window->rate.get();
        EXPECT_EQ(figure->text, k.figure);
        EXPECT_EQ(percent->text, k.percent) << k.figure << " against " << k.price;
        EXPECT_EQ(percent->color, k.colour) << k.percent;
        // Exactly one of the two buttons may be active, whichever panel is in use.
        GameObject* accept = seller ? window->sellingAcceptButton.get() : window->acceptButton.get();
        GameObject* big = seller ? window->bigRejectSellingButton.get() : window->bigRejectButton.get();
        EXPECT_EQ(accept->activeSelf(), k.possible) << k.figure;
        EXPECT_EQ(big->activeSelf(), !k.possible) << k.figure;
        EXPECT_EQ((seller ? window->sellerReason : window->buyerReason)->text, k.reason);
        DestroyImmediate(c.gameObject());
    }
}

// A free product gives rate 0 and says so once per customer, not at every new price.
TEST_F(TradeTest, APriceOfZeroCountsAsNoDifferenceAndIsLoggedOnce) {
    // No product is handed to the customer in this test, so all of them are made free and it does
    // not matter which one it ends up with.
    for (auto& p : hub->inventorySystem->products)
        p->price = 0;
    for (int type : {0, 1}) {
        // Emptying the log for each type makes the count below belong to one customer alone.
        Debug::ClearCaptured();
        GameObject& o = CreateGameObject("Customer");
        Customer& c = o.AddComponent<Customer>();
        // A chance of 100 forces a seller and one of -1 forces a buyer, which the assertion after
        // Initialize confirms.
        c.sellerChance = type == 1 ? 100.0f : -1.0f;
        c.Initialize();
        ASSERT_EQ(c.customerType, type);
        c.Negotiate();
        c.Negotiate();
        EXPECT_EQ(c.rate, 0.0f);
        int said = 0;
        // Each matching line adds 1, so a message repeated by either Negotiate call would make the
        // count 2 or more.
        for (const std::string& line : Debug::Captured())
            said += line.find("has a price of 0") != std::string::npos;
        EXPECT_EQ(said, 1) << "type " << type;
    }
}

TEST_F(TradeTest, NegotiationCostsTwoGoldOncePerTrade) {
    // One gold is one short of the price, so the refusal must leave the offer, the gold and the
    // button as they were.
    Prefs::SetInt("C_GOLD", 1);
    Customer& poor = Waiting(1, 13.0f);
    poor.Interact();
    rt.RunGameSeconds(2.2, 0.02f);
    trade->Negotiate();  // 1 gold: silent, the window unchanged
    EXPECT_EQ(poor.offer, 13.0f);
    EXPECT_EQ(Prefs::GetInt("C_GOLD", -1), 1);
    EXPECT_TRUE(window->negoSellingButton->activeSelf());
    EXPECT_EQ(window->bidText->text, "Asking: $13");
    // A new trade is refused while this one is under way, so it is ended and its 2 s run out
    // before the next customer is served.
    trade->Reject();
    rt.RunGameSeconds(2.1, 0.02f);
    ASSERT_TRUE(trade->idle());

    Prefs::SetInt("C_GOLD", 2);
    Customer& c = Waiting(1, 13.0f);
    c.Interact();
    rt.RunGameSeconds(2.2, 0.02f);
    ASSERT_TRUE(window->negoSellingButton->activeSelf());
    trade->Negotiate();
    EXPECT_EQ(Prefs::GetInt("C_GOLD", -1), 0);
    // Haggling with a seller brings the asking price down from 13 to below the product's own price
    // of 10.
    EXPECT_LT(c.offer, 10.0f);
    // The button goes from both panels, not just from the seller's one in use.
    EXPECT_FALSE(window->negoSellingButton->activeSelf());
    EXPECT_FALSE(window->negotiateButton->activeSelf());
    const float offer = c.offer;
    trade->Negotiate();  // no gold left: silent, nothing changes
    EXPECT_EQ(c.offer, offer);
    EXPECT_EQ(Prefs::GetInt("C_GOLD", -1), 0);

    // The next customer may be haggled with again.
    Prefs::SetInt("C_GOLD", 4);
    // The trade has to end before another can begin; the 4 gold set above would pay for two
    // negotiations, so money is not what decides the button's state below.
    trade->Accept();
    rt.RunGameSeconds(2.1, 0.02f);
    // This customer is a buyer, so the check falls on the other panel's button, which the haggling
    // above had hidden as well.
    Customer& next = Waiting(0, 12.0f);
    next.Interact();
    rt.RunGameSeconds(2.2, 0.02f);
    EXPECT_TRUE(window->negotiateButton->activeSelf());
}

// Two fingers, or a scene binding beside the window's own: a trade is decided, paid and counted once,
// and its customer is never servable again.
TEST_F(TradeTest, ASecondPressChangesNothing) {
    hub->inventorySystem->Add(*product, 3);
    // The buttons by name (a switch rather than member pointers, which the sanitizer build misreads).
    enum class Press { Accept, Reject, Negotiate, RollBack };
    auto press = [this](Press p) {
        switch (p) {
            case Press::Accept:
                trade->Accept();
                break;
            case Press::Reject:
                trade->Reject();
                break;
            case Press::Negotiate:
                trade->Negotiate();
                break;
            case Press::RollBack:
                trade->RollBack();
                break;
        }
    };
    const std::pair<Press, Press> presses[] = {
        {Press::Accept, Press::Accept}, {Press::Accept, Press::Reject},   {Press::Accept, Press::Negotiate},
        {Press::Reject, Press::Accept}, {Press::Accept, Press::RollBack},
    };
    for (auto [first, second] : presses) {
        // The gold is topped up each round so that a late Negotiate could be afforded. With an
        // empty purse it would be refused for want of gold, and the test would prove nothing.
        Prefs::SetInt("C_GOLD", 2);
        Customer& c = Waiting(0, 15.0f);
        c.Interact();
        rt.RunGameSeconds(2.2, 0.02f);
        ASSERT_TRUE(window->isOpen());
        press(first);
        // The figures are taken after the first press, so they already include its effect and any
        // change from here on comes from a repeated press.
        const int cash = Prefs::GetInt("C_CASH", 0), xp = hub->currentXp, gold = Prefs::GetInt("C_GOLD", 0);
        const int units = product->data.amount;
        press(second);
        // The first button is pressed once more, which covers a double press as well as a change
        // of mind.
        press(first);
        EXPECT_EQ(Prefs::GetInt("C_CASH", 0), cash);
        EXPECT_EQ(hub->currentXp, xp);
        EXPECT_EQ(Prefs::GetInt("C_GOLD", 0), gold);
        EXPECT_EQ(product->data.amount, units);
        EXPECT_EQ(trade->state(), TradeManager::State::RollingBack) << "the reaction shot still lingers";
        rt.RunGameSeconds(2.1, 0.02f);
        EXPECT_TRUE(trade->idle());
        EXPECT_FALSE(trade->currentCustomer) << "the trade's end lets its customer go";
        // Ready is what makes a customer servable, so calling it on one whose trade was decided
        // must have no effect.
        c.Ready();
        EXPECT_FALSE(c.isReady) << "a served customer is not served again";
        DestroyImmediate(c.gameObject());
    }
}

TEST_F(TradeTest, ACustomerGoneMidTradeGivesTheControlsBack) {
    for (float at : {1.0f, 3.0f}) {  // while focusing, and with the window open
        Customer& c = Waiting(0, 12.0f);
        c.Interact();
        rt.RunGameSeconds(at, 0.02f);
        // The manager learns of the loss only as the game runs on, so two frames pass before the
        // checks.
        Destroy(c.gameObject());
        rt.RunFrames(2, 0.02f);
        EXPECT_TRUE(trade->idle()) << at;
        EXPECT_TRUE(ControlsShown()) << at;
        EXPECT_FALSE(window->isOpen()) << at;
        // Three more seconds go past the 2.15 s mark even for the customer lost at 1 s, so an
        // opening still pending would show itself.
        rt.RunGameSeconds(3.0, 0.02f);
        EXPECT_FALSE(window->isOpen()) << "no window opens later for a customer gone at " << at;
    }
}

TEST_F(TradeTest, TheDisplayComesBackOnlyWhenNoHolderRemains) {
    Customer& c = Waiting(0, 12.0f);
    c.Interact();
    rt.RunGameSeconds(2.2, 0.02f);
    display->Hold(UiHold::UnlockShow);  // a level-up's show starts mid-trade
    trade->Reject();
    // The trade lets go 2 s after the decision. Waiting 2.5 s makes sure that its hold is gone and
    // that only the show's is left.
    rt.RunGameSeconds(2.5, 0.02f);
    EXPECT_TRUE(trade->idle());
    EXPECT_FALSE(ControlsShown()) << "the show still holds the display";
    Customer& next = Waiting(0, 12.0f);
    next.Interact();
    EXPECT_TRUE(next.isReady) << "no trade starts during the show; the customer keeps waiting";
    EXPECT_TRUE(next.headUp->activeSelf());
    display->HideUI(true);  // a bare show of the display (resuming from pause) waits for the holders too
    EXPECT_FALSE(ControlsShown());
    // Releasing the last hold brings the controls back by itself, with no further call to HideUI.
    display->Release(UiHold::UnlockShow);
    EXPECT_TRUE(ControlsShown());
}

// Backing out (the window's close button, Escape) ends the trade at once, while the view is on its way
// or with the window open, and the customer waits at its counter again with its patience running.
TEST_F(TradeTest, RollBackEndsAtOnceAndTheCustomerWaitsAgain) {
    // The window opens at 2.15 s, so 1.0 falls while the view is still moving and 2.5 with the
    // window open.
    for (double at : {1.0, 2.5}) {
        SCOPED_TRACE(at);
        Customer& c = Waiting(0, 12.0f);
        const int cash = Prefs::GetInt("C_CASH", 0);
        c.Interact();
        rt.RunGameSeconds(at, 0.02f);
        trade->RollBack();
        // No frame runs between the roll-back and these checks: unlike Accept and Reject, it has
        // no 2 s of lingering.
        EXPECT_TRUE(trade->idle());
        EXPECT_FALSE(trade->currentCustomer);
        EXPECT_TRUE(ControlsShown());
        // The camera must let go of its target too, or it would stay tied to a customer who is no
        // longer being served.
        EXPECT_FALSE(trade->vCamera->follow);
        EXPECT_FALSE(trade->focusCamera->activeSelf());
        rt.RunGameSeconds(2.0, 0.02f);
        EXPECT_FALSE(window->isOpen()) << "the pending window never opens";
        EXPECT_EQ(Prefs::GetInt("C_CASH", 0), cash);
        EXPECT_TRUE(c.isReady);
        EXPECT_TRUE(c.headUp->activeSelf());
        // The counter runs downwards, so a smaller value a second later means that the customer is
        // losing patience again.
        const float patience = c.waitCounter;
        rt.RunGameSeconds(1.0, 0.02f);
        EXPECT_LT(c.waitCounter, patience) << "patience runs again";
        c.Interact();
        EXPECT_EQ(trade->currentCustomer.get(), &c) << "and it can be served";
        // The second trade is rolled back before its customer is destroyed, so the next round
        // begins with an idle manager.
        trade->RollBack();
        DestroyImmediate(c.gameObject());
    }
}

}  // namespace
