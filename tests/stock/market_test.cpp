// The market cart, its bill and payment, and the market screens, driven through their buttons.
#include "stock/CheckoutItem.h"
#include "stock/MarketplaceUI.h"
#include "stock/StockFixture.h"

namespace {

// Fills the cart, checks the bill and pays, partly through direct cart calls and partly through
// the market's buttons. A picked product becomes a cart line with one unit, the checkout changes
// the units and recalculates the bill, and paying moves cash out of Prefs and units into the
// stock. Leaving by payment, by the back button or by closing must leave the cart empty. Screen
// objects are rebuilt along the way, so some checks need a Step first.
class MarketTest : public StockFixture {
protected:
    // Products of given prices, in a category the catalogue does not have so the bill sees only them.
    std::vector<std::unique_ptr<Product>> Priced(const std::vector<int>& prices) {
        // Ids count up from 1 in the order of the prices, and category 7 keeps them apart from
        // catalogue products with the same ids. The caller owns the products until it moves them
        // elsewhere.
        std::vector<std::unique_ptr<Product>> out;
        for (std::size_t k = 0; k < prices.size(); ++k) {
            auto p = std::make_unique<Product>();
            p->data = {static_cast<int>(k) + 1, 7, 0};
            p->productName = "Test " + std::to_string(k);
            p->price = prices[k];
            out.push_back(std::move(p));
        }
        return out;
    }
};

TEST_F(MarketTest, BillIsWholeCashWithPackagingAndDeliveryPerWhole25) {
    struct Case {
        std::vector<int> prices;
        std::vector<int> units;
        int items, packaging, total;
    };
    // Packaging is the price divided by 25, rounded down per unit and then multiplied by the
    // units; delivery is the same again. For 120 x 2 and 30 x 1 that is 4 * 2 + 1 = 9, so 270 + 9
    // + 9 = 288. Ten units at 24 pay nothing extra, although the line comes to 240.
    const std::vector<Case> table = {
        {{120, 30}, {2, 1}, 270, 9, 288}, {{24}, {10}, 240, 0, 240}, {{25}, {1}, 25, 1, 27},
        {{49, 50}, {1, 1}, 99, 3, 105},   {{120}, {0}, 0, 0, 0},
    };
    Start();
    for (const Case& c : table) {
        auto products = Priced(c.prices);
        cart->Clear();
        for (std::size_t k = 0; k < products.size(); ++k) {
            cart->AddItem(*products[k]);
            // amounts runs parallel to the cart lines, so index k is right only because Clear
            // emptied the cart first. Writing the units directly skips the buttons, which is why
            // Calculate is called by hand.
            cart->amounts[k] = c.units[k];
        }
        cart->Calculate();
        EXPECT_EQ(cart->costOfItems, c.items);
        EXPECT_EQ(cart->packagingCost, c.packaging);
        EXPECT_EQ(cart->deliveryCharges, c.packaging);
        EXPECT_EQ(cart->grossTotal, c.total);
        EXPECT_EQ(TextOf("BillTotal"), Format::Currency0(c.total));
        EXPECT_EQ(TextOf("BillPackaging"), Format::Currency0(c.packaging));
        EXPECT_EQ(Find("PayButton")->activeSelf(), c.total > 0) << "nothing to pay hides the pay button";
    }
}

TEST_F(MarketTest, PayingNeedsTheWholeTotal) {
    // The bill comes to 288, so these are the last amount that is refused and the first that is
    // enough.
    for (int cash : {287, 288}) {
        SCOPED_TRACE(cash);
        Prefs::Reset();
        Returning(5, cash);
        Start();
        auto products = Priced({120, 30});
        for (auto& p : products)
            stock->products.push_back(std::move(p));
        // The loop above moved the products into the stock and left the local pointers empty, so
        // they are reached through the stock's list, where they are the last two.
        Product& big = *stock->products[stock->products.size() - 2];
        Product& small = *stock->products.back();
        const auto before = stock->inventory;
        ASSERT_TRUE(Click("OpenMarketButton"));
        cart->AddItem(big);
        cart->AddItem(small);
        ASSERT_TRUE(Click("CheckOutButton"));
        // A picked product starts at one unit, so one press makes it 2. The line shows 2 * 120 =
        // 240 without charges; the bill adds 30 for the other product and 18 for packaging and
        // delivery.
        FindUnder("CheckoutLine0", "CheckoutPlus")->GetComponent<Button>()->Press();
        EXPECT_EQ(TextUnder("CheckoutLine0", "CheckoutUnits"), "2");
        EXPECT_EQ(TextUnder("CheckoutLine0", "CheckoutLineTotal"), "240");
        EXPECT_EQ(TextOf("BillTotal"), "$288");
        Debug::ClearCaptured();
        ASSERT_TRUE(Click("PayButton"));
        // A refused payment changes nothing: cash and stock stay, and the checkout remains open
        // with its cart so the player can lower the units.
        if (cash == 287) {
            EXPECT_TRUE(Debug::CapturedContains("Not enough Cash"));
            EXPECT_EQ(Prefs::GetInt("C_CASH"), 287);
            EXPECT_EQ(stock->inventory, before);
            EXPECT_TRUE(Shown("CheckoutScreen"));
            EXPECT_EQ(cart->cart.size(), 2u);
        } else {
            EXPECT_FALSE(Debug::CapturedContains("Not enough Cash"));
            EXPECT_EQ(Prefs::GetInt("C_CASH"), 0);
            EXPECT_EQ(TextOf("CashText"), "$0");
            ASSERT_EQ(stock->inventory.size(), before.size() + 2);
            // The new records follow the order of the cart and take their amounts from its lines,
            // 2 and 1.
            EXPECT_EQ(stock->inventory[before.size()], (ProductData{1, 7, 2}));
            EXPECT_EQ(stock->inventory[before.size() + 1], (ProductData{2, 7, 1}));
            EXPECT_FALSE(Shown("MarketScreen"));
            EXPECT_TRUE(cart->cart.empty());
            EXPECT_TRUE(Shown("OpenMarketButton")) << "the display's buttons come back";
            ExpectMirrorsMatchStock();
        }
        Stop();
    }
}

TEST_F(MarketTest, ProductButtonsToggleTheCartAndTheCheckOutButton) {
    Returning(2, 1000);
    Start();
    ASSERT_TRUE(Click("OpenMarketButton"));
    EXPECT_TRUE(Shown("MarketScreen"));
    EXPECT_FALSE(Shown("OpenMarketButton"));
    EXPECT_FALSE(Shown("CheckOutButton"));
    // Level 2: the first four products of the two open categories, none of the closed ones.
    for (int t = 0; t < 5; ++t)
        for (int id = 1; id <= 6; ++id)
            EXPECT_EQ(Find("MarketItem" + std::to_string(t) + "_" + std::to_string(id)) != nullptr,
                      t < 2 && id <= 4)
                << t << "_" << id;
    EXPECT_EQ(TextUnder("MarketItem0_1", "MarketItemName"), "Still Water 500ml");
    EXPECT_EQ(TextUnder("MarketItem0_1", "MarketItemPrice"), "$2");
    EXPECT_EQ(TextUnder("MarketItem0_1", "MarketItemStock"), "6");
    EXPECT_EQ(TextUnder("MarketItem0_4", "MarketItemStock"), "0");
    EXPECT_EQ(FindUnder("MarketItem0_1", "MarketItemIcon")->GetComponent<Image>()->sprite, "product.bottle");

    ASSERT_TRUE(Click("MarketItem0_1"));
    EXPECT_TRUE(FindUnder("MarketItem0_1", "MarketItemSelected")->activeSelf());
    EXPECT_TRUE(Shown("CheckOutButton"));
    // The second click on the same product takes it out again, and the check-out button goes with
    // the last picked product.
    ASSERT_TRUE(Click("MarketItem0_1"));
    EXPECT_FALSE(FindUnder("MarketItem0_1", "MarketItemSelected")->activeSelf());
    EXPECT_TRUE(cart->cart.empty());
    EXPECT_FALSE(Shown("CheckOutButton"));

    // Category 1 is picked before category 0 on purpose: the checkout lines follow the order of
    // picking, not that of the catalogue.
    ASSERT_TRUE(Click("MarketItem1_2"));
    ASSERT_TRUE(Click("MarketItem0_3"));
    ASSERT_TRUE(Click("CheckOutButton"));
    EXPECT_TRUE(Shown("CheckoutScreen"));
    EXPECT_FALSE(Shown("MarketCloseButton"));
    EXPECT_FALSE(Shown("CheckOutButton"));
    EXPECT_EQ(TextUnder("CheckoutLine0", "CheckoutName"), "Milk Chocolate Bar");
    EXPECT_EQ(TextUnder("CheckoutLine1", "CheckoutName"), "Energy Drink 250ml");
    // The energy drink costs 4 and the chocolate 2. Both are under 25, so no packaging or delivery
    // is added.
    EXPECT_EQ(TextOf("BillTotal"), "$6");

    // Down to 0 units the line stays; nothing to pay hides the pay button.
    FindUnder("CheckoutLine0", "CheckoutMinus")->GetComponent<Button>()->Press();
    // The first press took the line from 1 to 0, and this one must leave it at 0 instead of going
    // negative.
    FindUnder("CheckoutLine0", "CheckoutMinus")->GetComponent<Button>()->Press();
    EXPECT_EQ(TextUnder("CheckoutLine0", "CheckoutUnits"), "0");
    EXPECT_EQ(cart->cart.size(), 2u);
    // The first line is already at 0, so emptying this one brings the total to 0.
    FindUnder("CheckoutLine1", "CheckoutMinus")->GetComponent<Button>()->Press();
    EXPECT_FALSE(Shown("PayButton"));

    ASSERT_TRUE(Click("CheckoutBackButton"));
    rt->Step(0.02f);  // the old buttons go at the end of the frame
    EXPECT_FALSE(Shown("CheckoutScreen"));
    EXPECT_TRUE(cart->cart.empty());
    EXPECT_FALSE(Shown("CheckOutButton"));
    EXPECT_TRUE(Shown("MarketCloseButton"));
    EXPECT_FALSE(FindUnder("MarketItem1_2", "MarketItemSelected")->activeSelf()) << "rebuilt unselected";

    ASSERT_TRUE(Click("MarketCloseButton"));
    EXPECT_FALSE(Shown("MarketScreen"));
    EXPECT_TRUE(Shown("OpenMarketButton"));
}

TEST_F(MarketTest, ClosingForgetsTheCartTheCheckoutAndTheBill) {
    Returning(1, 1000);
    Start();
    // Closed while browsing with a product picked: the next visit starts with nothing to check out.
    ASSERT_TRUE(Click("OpenMarketButton"));
    ASSERT_TRUE(Click("MarketItem0_1"));
    ASSERT_TRUE(Shown("CheckOutButton"));
    ASSERT_TRUE(Click("MarketCloseButton"));
    ASSERT_TRUE(Click("OpenMarketButton"));
    // The step lets the objects of the first visit go, so the click on MarketItem0_2 below reaches
    // a button of the new one.
    rt->Step(0.02f);
    EXPECT_TRUE(cart->cart.empty());
    EXPECT_FALSE(Shown("CheckOutButton"));
    ASSERT_TRUE(Click("MarketItem0_2"));
    EXPECT_TRUE(Shown("CheckOutButton")) << "and picking again offers it again";

    // Closed from the checkout (as a close key does): no checkout screen, no old bill to pay.
    ASSERT_TRUE(Click("CheckOutButton"));
    ASSERT_TRUE(Shown("PayButton"));
    ASSERT_NE(cart->grossTotal, 0);
    // The close button is hidden during checkout, so the method is called directly.
    Find("MarketPlace")->GetComponent<MarketplaceUI>()->CloseMarket();
    rt->Step(0.02f);
    EXPECT_FALSE(Shown("MarketScreen"));
    // This reads the screen's own flag. If only the market around it were switched off, the
    // checkout could come back with the next visit.
    EXPECT_FALSE(Find("CheckoutScreen")->activeSelf());
    EXPECT_EQ(Find("CheckoutLine0"), nullptr);
    // The stored bill and its texts are checked separately, as clearing only one would leave an
    // old total to pay or to show.
    EXPECT_EQ(cart->grossTotal, 0);
    EXPECT_EQ(cart->costOfItems, 0);
    EXPECT_EQ(TextOf("BillTotal"), "$0");
    EXPECT_EQ(TextOf("BillItems"), "$0");
    EXPECT_FALSE(Find("PayButton")->activeSelf());

    ASSERT_TRUE(Click("OpenMarketButton"));
    EXPECT_TRUE(Shown("MarketScreen"));
    EXPECT_FALSE(Shown("CheckoutScreen"));
    EXPECT_FALSE(Shown("CheckOutButton"));
    EXPECT_TRUE(Shown("MarketCloseButton"));
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 1000) << "nothing was paid";
}

TEST_F(MarketTest, AZeroUnitLinePaidWithOthersGetsAZeroRecord) {
    Returning(1, 1000);
    Start();
    ASSERT_TRUE(Click("OpenMarketButton"));
    ASSERT_TRUE(Click("MarketItem0_4"));
    ASSERT_TRUE(Click("MarketItem0_1"));
    ASSERT_TRUE(Click("CheckOutButton"));
    FindUnder("CheckoutLine0", "CheckoutMinus")->GetComponent<Button>()->Press();
    ASSERT_TRUE(Click("PayButton"));
    // Product 4 had no record, so the 0 units are appended as a new one at the end, while the
    // water's record grows in place from 6 to 7. Only the water is charged: 1000 - 2 = 998.
    EXPECT_EQ(stock->inventory.back(), (ProductData{4, 0, 0}));
    EXPECT_EQ(stock->inventory.front(), (ProductData{1, 0, 7}));
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 998);
}

}  // namespace
