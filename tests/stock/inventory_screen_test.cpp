// The inventory screen: tabs, slots from the stock, and the notice for closed categories.
#include "stock/InventoryUI.h"
#include "stock/StockFixture.h"

namespace {

// Opens the inventory screen over a stock prepared by the test and reads back its slots, tab
// markers and notice. Slots are built from the records of the chosen category and replaced when
// another tab is picked. Category t opens at shop level t + 1; below that the tab can still be
// chosen but shows the notice.
class InventoryScreenTest : public StockFixture {
protected:
    bool TabActive(int t) { return Find("InventoryTabActive" + std::to_string(t))->activeSelf(); }
};

TEST_F(InventoryScreenTest, OpensOnTheFirstCategoryWithAStockedSlotPerRecord) {
    Returning(2, 100);
    Start();
    // The records are replaced after Start and before the click, so the slots must be built from
    // the stock as it is when the screen opens.
    stock->inventory = {{3, 0, 2}, {99, 0, 5}, {1, 0, 0}};  // {99,0} has no catalogue product
    ASSERT_TRUE(Click("OpenInventoryButton"));
    EXPECT_TRUE(Shown("InventoryScreen"));
    EXPECT_FALSE(Shown("OpenInventoryButton"));
    EXPECT_FALSE(Shown("ToBeUnlocked"));
    EXPECT_TRUE(TabActive(0));
    EXPECT_EQ(TextUnder("InventorySlot0_3", "SlotName"), "Energy Drink 250ml");
    EXPECT_EQ(TextUnder("InventorySlot0_3", "SlotPrice"), "$4");
    EXPECT_EQ(TextUnder("InventorySlot0_3", "SlotAmount"), "2");
    EXPECT_EQ(TextUnder("InventorySlot0_1", "SlotAmount"), "0") << "a 0-unit record still has its slot";
    EXPECT_EQ(Find("InventorySlot0_99"), nullptr);

    ASSERT_TRUE(Click("InventoryTab1"));
    EXPECT_EQ(Find("InventorySlot0_3"), nullptr) << "the old slots go";
    EXPECT_FALSE(Shown("ToBeUnlocked")) << "an open category with nothing in stock is just empty";
    EXPECT_TRUE(TabActive(1));
    EXPECT_FALSE(TabActive(0));

    ASSERT_TRUE(Click("InventoryTab3"));
    EXPECT_TRUE(Shown("ToBeUnlocked"));
    // At level 2 categories 0 and 1 are open. Category 3 needs level 4, so the notice names level
    // 3 as the one to finish.
    EXPECT_EQ(TextOf("LevelToBeUnlocked"), "Finish level 3 first!");
    EXPECT_TRUE(TabActive(3));

    ASSERT_TRUE(Click("InventoryTab0"));
    EXPECT_FALSE(Shown("ToBeUnlocked"));
    ASSERT_TRUE(Click("InventoryCloseButton"));
    EXPECT_FALSE(Shown("InventoryScreen"));
    EXPECT_TRUE(Shown("OpenInventoryButton"));
}

TEST_F(InventoryScreenTest, OpenOfACategoryShowsItsTab) {
    Returning(5, 100);
    Start();
    // Level 5 is the lowest at which category 4 is open, so no notice may appear.
    Find("InventorySystem")->GetComponent<InventoryUI>()->OpenInventoryOf(4);
    EXPECT_TRUE(TabActive(4));
    EXPECT_FALSE(Shown("ToBeUnlocked"));
}

}  // namespace
