// The fuel order panel: quantities, purchases at the fixed single-precision prices, stock texts.
#include "stock/StockFixture.h"

namespace {

// Buys fuel both by direct PurchaseFuel calls and through the order panel's buttons, then compares
// the cash and litres held in Prefs. The starting values go into Prefs before Start, so the scene
// begins from them. A purchase takes the truncated cost from C_CASH and adds the litres under that
// fuel's own key.
class FuelTest : public StockFixture {};

TEST_F(FuelTest, PurchaseCostsTruncateLitresTimesPrice) {
    struct Case {
        int id;
        const char* key;
        int litres;
        int cost;
    };
    // The cost drops its fraction. Ten litres of diesel for 16 and three for 4 put the price
    // between 1.6 and 1.67 a litre, so rounding to the nearest would bill those three litres as 5.
    const std::vector<Case> table = {
        {1, "normal", 1, 1},   {1, "normal", 3, 3},     {1, "normal", 7, 8},     {1, "normal", 10, 12},
        {1, "normal", 25, 30}, {2, "highoctane", 3, 4}, {2, "highoctane", 5, 7}, {2, "highoctane", 7, 9},
        {3, "diesel", 3, 4},   {3, "diesel", 7, 11},    {3, "diesel", 10, 16},   {3, "diesel", 0, 0},
    };
    Returning(1, 1000);
    Prefs::SetInt("normal", 50);
    Prefs::SetInt("highoctane", 50);
    Prefs::SetInt("diesel", 50);
    Start();
    for (const Case& c : table) {
        Prefs::SetInt("C_CASH", 1000);
        const int before = Prefs::GetInt(c.key);
        stock->PurchaseFuel(c.id, c.litres);
        EXPECT_EQ(Prefs::GetInt("C_CASH"), 1000 - c.cost) << c.key << " " << c.litres;
        EXPECT_EQ(Prefs::GetInt(c.key), before + c.litres) << c.key << " " << c.litres;
    }
    // The last case buys 0 litres, so C_CASH still holds the 1000 it was reset to and a charge for
    // id 4 would show.
    stock->PurchaseFuel(4, 10);
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 1000) << "an unknown fuel is ignored";
}

TEST_F(FuelTest, PanelButtonsOrderAndBuyTheSameQuantityAgain) {
    Returning(1, 1000);
    Prefs::SetInt("diesel", 20);
    Start();
    EXPECT_EQ(TextOf("DieselStockText"), "20");
    EXPECT_TRUE(Click("OpenMarketButton"));
    EXPECT_TRUE(Click("FuelOrderButton"));
    EXPECT_FALSE(Shown("DieselBuyButton"));
    EXPECT_TRUE(Click("DieselMinusButton"));
    EXPECT_EQ(TextOf("DieselOrderText"), "0");
    EXPECT_FALSE(Shown("DieselBuyButton")) << "minus at 0 changes nothing";

    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(Click("DieselPlusButton"));
    EXPECT_EQ(TextOf("DieselOrderText"), "3");
    EXPECT_TRUE(Click("DieselBuyButton"));
    EXPECT_EQ(Prefs::GetInt("diesel"), 23);
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 996);
    EXPECT_EQ(TextOf("DieselStockText"), "23");
    EXPECT_EQ(TextOf("DieselOrderText"), "3");
    EXPECT_EQ(TextOf("CashText"), "$996");
    EXPECT_TRUE(Click("DieselBuyButton"));
    EXPECT_EQ(Prefs::GetInt("diesel"), 26);
    EXPECT_EQ(TextOf("NormalOrderText"), "0") << "each fuel keeps its own order";
}

TEST_F(FuelTest, FuelIsDeliveredWithoutCashAndLitresNeverWrap) {
    Returning(1, 5);
    Prefs::SetInt("diesel", INT_MAX - 4);
    Start();
    // Ten litres cost 16, so 5 in cash becomes -11 instead of the order being refused. INT_MAX - 4
    // plus 10 would overflow, so the litres stop at INT_MAX.
    stock->PurchaseFuel(3, 10);
    EXPECT_EQ(Prefs::GetInt("C_CASH"), -11);
    EXPECT_EQ(Prefs::GetInt("diesel"), INT_MAX);
    stock->i = INT_MAX;
    stock->IncreaseQuantity(3);
    EXPECT_EQ(stock->i, INT_MAX);
}

}  // namespace
