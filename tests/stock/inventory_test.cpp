// The stock's operations on the real gameplay scene: records, mirrors, listings, wishes and limits.
#include "stock/StockFixture.h"

namespace {

using Records = std::vector<ProductData>;

// Runs the stock's operations inside a started scene and compares the record list with the
// catalogue. Each catalogue product mirrors its record's amount in data.amount, so a change
// through Add or Remove has to reach both sides. Other tests cover which products are listed,
// offered at a shop level, or drawn at random as a wish.
class InventoryTest : public StockFixture {};

TEST_F(InventoryTest, FirstRunHasTheStartingStockAndMirrorsIt) {
    Start();
    EXPECT_EQ(stock->inventory, (Records{{1, 0, 6}, {2, 0, 6}, {3, 0, 4}, {1, 1, 4}}));
    ExpectMirrorsMatchStock();
    EXPECT_EQ(CatalogueProduct(0, 1).data.amount, 6);
    EXPECT_EQ(CatalogueProduct(0, 4).data.amount, 0);
    EXPECT_EQ(stock->z, 4);
}

TEST_F(InventoryTest, AddExtendsTheRecordOrAppendsAndRemoveTakesOneUnit) {
    Start();
    stock->inventory = {{2, 0, 1}};
    stock->PostInit();
    // Both products have id 2 and differ only in category, so a lookup by id alone would add the
    // units to the wrong record.
    Product& two = CatalogueProduct(0, 2);
    Product& sameIdOtherCategory = CatalogueProduct(1, 2);

    stock->Add(two, 2);
    EXPECT_EQ(stock->inventory, (Records{{2, 0, 3}})) << "no second record for a stocked product";
    stock->Add(sameIdOtherCategory, 1);
    stock->Add(CatalogueProduct(0, 5), 0);
    EXPECT_EQ(stock->inventory, (Records{{2, 0, 3}, {2, 1, 1}, {5, 0, 0}}))
        << "identity is the id and the category; new products go last, even with 0 units";
    ExpectMirrorsMatchStock();

    stock->Remove(two);
    EXPECT_EQ(stock->inventory.front(), (ProductData{2, 0, 2}));
    stock->Remove(sameIdOtherCategory);
    EXPECT_EQ(stock->inventory, (Records{{2, 0, 2}, {5, 0, 0}})) << "the last unit removes the record";
    EXPECT_EQ(sameIdOtherCategory.data.amount, 0);
    stock->Remove(CatalogueProduct(4, 1));
    EXPECT_EQ(stock->inventory, (Records{{2, 0, 2}, {5, 0, 0}}))
        << "removing what is not stocked changes nothing";
    ExpectMirrorsMatchStock();
}

TEST_F(InventoryTest, CountsStopAtTheEndOfTheRange) {
    Start();
    Product& water = CatalogueProduct(0, 1);
    // Water starts with 6 units, so the first call already passes INT_MAX and the second starts
    // from the limit. A wrapped sum would turn negative.
    stock->Add(water, INT_MAX);
    stock->Add(water, INT_MAX);
    EXPECT_EQ(stock->inventory.front().amount, INT_MAX);
    EXPECT_EQ(water.data.amount, INT_MAX);
}

TEST_F(InventoryTest, HasThisProductNeedsAUnitButTheScreenListsZeroUnitRecords) {
    Start();
    stock->inventory = {{4, 0, 0}, {9, 7, 3}, {1, 0, 2}};  // {9,7} is in no category of the catalogue
    EXPECT_FALSE(stock->HasThisProductInInventory(CatalogueProduct(0, 4)));
    EXPECT_TRUE(stock->HasThisProductInInventory(CatalogueProduct(0, 1)));
    const auto listed = stock->GetAllProductsOfTypeInInventory(0);
    ASSERT_EQ(listed.size(), 2u);
    // The listing follows the order of the records, so product 4 comes before product 1. Comparing
    // addresses proves that the catalogue's own objects are returned and not copies.
    EXPECT_EQ(listed[0].get(), &CatalogueProduct(0, 4));
    EXPECT_EQ(listed[1].get(), &CatalogueProduct(0, 1));
    EXPECT_TRUE(stock->GetAllProductsOfTypeInInventory(7).empty()) << "records without a product are skipped";
}

TEST_F(InventoryTest, OfferLimitFollowsTheShopLevel) {
    // The limit is 4 for levels 1 and 2, 6 for 3 to 5, 8 for 6 and 7, and 10 for all other levels
    // tried, including 0 and -1.
    const std::vector<std::pair<int, int>> table = {{0, 10},  {1, 4},   {2, 4},  {3, 6},  {4, 6},
                                                    {5, 6},   {6, 8},   {7, 8},  {8, 10}, {9, 10},
                                                    {10, 10}, {11, 10}, {-1, 10}};
    for (auto [level, z] : table)
        EXPECT_EQ(InventorySystem::OfferLimitFor(level), z) << "level " << level;
}

TEST_F(InventoryTest, LimitedListingOffersTheFirstProductsInCatalogueOrder) {
    Returning(3, 100);
    Start();
    EXPECT_EQ(stock->z, 6);
    const auto offered = stock->GetAllProductsOfType(2, true);
    const auto all = stock->GetAllProductsOfType(2, false);
    ASSERT_EQ(offered.size(), 6u);
    ASSERT_GE(all.size(), 10u);
    // The offer has to be the start of the full listing, product by product; the right count alone
    // would also accept a different choice of six.
    for (std::size_t k = 0; k < offered.size(); ++k)
        EXPECT_EQ(offered[k].get(), all[k].get());

    stock->z = -1;  // before the hub sets the limit
    EXPECT_TRUE(stock->GetAllProductsOfType(2, true).empty());
}

TEST_F(InventoryTest, RandomWishTakesAnOpenCategoryThenAnOfferedProduct) {
    Returning(2, 100);
    Start();
    // The first draw picks category 1, one of the two open at level 2. The second is a zero-based
    // index into the four offered products, so 3 is the last of them, with id 4.
    Random::Script({1, 3});
    EXPECT_EQ(stock->GetRandomItem(), &CatalogueProduct(1, 4));
}

TEST_F(InventoryTest, OpenCategoryWithoutProductsGivesNoWishAndLogsOnce) {
    Returning(2, 100);
    Start();
    std::erase_if(stock->products, [](const auto& p) { return p->data.productType == 1; });
    // The script picks category 1 for both calls. Its products are gone, so each call must return
    // null instead of indexing an empty list.
    Random::Script({1, 1});
    EXPECT_EQ(stock->GetRandomItem(), nullptr);
    EXPECT_EQ(stock->GetRandomItem(), nullptr);
    // The lines are counted because a plain search of the log could not tell one message from two.
    int lines = 0;
    for (const auto& line : Debug::Captured())
        lines += line.find("category 1 offers no products") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
