// The inventory file: its exact text, when it is written, and what start-up does with damaged copies.
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "platform/Notice.h"
#include "stock/StockFixture.h"

namespace {

using Records = std::vector<ProductData>;

class InventoryFileTest : public StockFixture {};

// Each entry is product id, category, amount: {1, 1, 4} is four units of product 1 in category 1.
// Comparisons with this list also check the order of the records.
const Records kStartingStock = {{1, 0, 6}, {2, 0, 6}, {3, 0, 4}, {1, 1, 4}};

TEST_F(InventoryFileTest, TextIsOneCompactArrayInRecordOrder) {
    EXPECT_EQ(InventorySystem::Serialize({}), "[]");
    EXPECT_EQ(InventorySystem::Serialize({{2, 0, 5}, {1, 1, 1}}),
              R"([{"productID":2,"productType":0,"amount":5},{"productID":1,"productType":1,"amount":1}])");
    // The limits of int must come out unchanged, with no clamping or wrapping, and a negative id
    // is written like any other number.
    EXPECT_EQ(InventorySystem::Serialize({{-1, 2147483647, -2147483648}}),
              R"([{"productID":-1,"productType":2147483647,"amount":-2147483648}])");
}

TEST_F(InventoryFileTest, ReadingTakesMissingMembersAsZeroAndIgnoresOthers) {
    struct Case {
        const char* text;
        Records records;
    };
    // The empty object in the third row still makes a record, with all three numbers 0, and the
    // unknown "colour" is skipped without failing the parse.
    const std::vector<Case> table = {
        {"[]", {}},
        {R"([{"productID":3,"productType":2}])", {{3, 2, 0}}},
        {R"([{"amount":4,"colour":"red","productType":1,"productID":2},{}])", {{2, 1, 4}, {0, 0, 0}}},
        {" [ {\"productID\" : 1, \"productType\" : 0, \"amount\" : 9} ]\n", {{1, 0, 9}}},
    };
    for (const Case& c : table) {
        Records read;
        EXPECT_TRUE(InventorySystem::Parse(c.text, read)) << c.text;
        EXPECT_EQ(read, c.records) << c.text;
    }
}

TEST_F(InventoryFileTest, SavedOnFocusLossAndOnLeavingTheScene) {
    Start();
    // Starting on the starting stock writes nothing by itself, so the file checked below comes
    // from the focus loss.
    EXPECT_FALSE(Storage::Exists(SaveFile()));
    // Takes one unit: the starting 4 of product 1 in category 1 become the 3 in the expected text.
    stock->Remove(CatalogueProduct(1, 1));
    rt->SetApplicationFocus(false);
    EXPECT_EQ(FileText(SaveFile()),
              R"([{"productID":1,"productType":0,"amount":6},{"productID":2,"productType":0,"amount":6},)"
              R"({"productID":3,"productType":0,"amount":4},{"productID":1,"productType":1,"amount":3}])");
    // The remaining three units go, and with the last one the record itself.
    for (int k = 0; k < 3; ++k)
        stock->Remove(CatalogueProduct(1, 1));
    stock->Add(CatalogueProduct(4, 11), 2);
    Restart();
    EXPECT_EQ(stock->inventory, (Records{{1, 0, 6}, {2, 0, 6}, {3, 0, 4}, {11, 4, 2}}))
        << "the sold-out record is gone and the new product is last";
    EXPECT_EQ(CatalogueProduct(1, 1).data.amount, 0);
    EXPECT_EQ(CatalogueProduct(4, 11).data.amount, 2);
}

// A missing file gives the starting stock, so an empty stock has to be written as "[]" to be told
// apart from a first run.
TEST_F(InventoryFileTest, AnEmptyStockIsWrittenAsAnEmptyArrayAndStaysEmpty) {
    Start();
    stock->inventory.clear();
    stock->PostInit();
    Restart();
    EXPECT_EQ(FileText(SaveFile()), "[]");
    EXPECT_TRUE(stock->inventory.empty()) << "an empty file is not a first run";
    ExpectMirrorsMatchStock();
}

TEST_F(InventoryFileTest, ARecordMissingAMemberLoadsAsZeroUnits) {
    WriteSaveFile(R"([{"productID":3,"productType":2},{"productID":1,"productType":0,"amount":2}])");
    Returning(3, 100);
    Start();
    // A record loaded with 0 units stays in the list and keeps its place, unlike one that is sold
    // down to 0. It still does not count as being in the inventory.
    EXPECT_EQ(stock->inventory, (Records{{3, 2, 0}, {1, 0, 2}}));
    EXPECT_EQ(CatalogueProduct(2, 3).data.amount, 0);
    EXPECT_FALSE(stock->HasThisProductInInventory(CatalogueProduct(2, 3)));
    Stop();
    // The member that was missing is now written out as 0.
    EXPECT_EQ(FileText(SaveFile()),
              R"([{"productID":3,"productType":2,"amount":0},{"productID":1,"productType":0,"amount":2}])");
}

TEST_F(InventoryFileTest, ADamagedFileIsMovedAsideAndStartUpCompletesOnTheStartingStock) {
    // One bad value rejects the whole file; no intact record is rescued from it. The first text
    // holds a complete record of 5 units, yet the stock must show the starting 6. 2147483648 is
    // one more than an int can hold.
    const std::vector<std::string> damaged = {
        R"([{"productID":1,"productType":0,"amount":5})",  // cut off mid-write
        R"([{"productID":1,"productType":0,"am)",
        "",
        "not json",
        R"({"productID":1,"productType":0,"amount":5})",
        R"([{"productID":"1"}])",
        R"([{"amount":2147483648}])",
        R"([{"productID":11},{"productID":11,"amount":-72}])",  // no count is below 0
        R"([{"amount":1.5}])",
        R"([[1,0,5]])",
        R"([{"productID":1,"productType":0,"amount":1e400}])",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        // Puts the preferences back for each text, so that the level and cash checked below are
        // those of a new game.
        Prefs::Reset();
        // Otherwise the copy set aside for the previous text could be mistaken for this one's.
        std::filesystem::remove(folder.path() / "save2.JSON.corrupt");
        WriteSaveFile(text);
        Start();
        EXPECT_EQ(stock->inventory, kStartingStock);
        ExpectMirrorsMatchStock();
        EXPECT_EQ(hub->level, 1) << "the hub's start-up went on past the stock";
        EXPECT_EQ(TextOf("CashText"), "$1,000");
        // The damaged text is kept byte for byte under the new name.
        EXPECT_EQ(FileText(folder.path() / "save2.JSON.corrupt"), text);
        EXPECT_TRUE(Debug::CapturedContains("save2.JSON is damaged", true));
        Stop();
        EXPECT_EQ(FileText(SaveFile()), InventorySystem::Serialize(kStartingStock));
    }
}

TEST_F(InventoryFileTest, ANameThatIsNoFileNeverHoldsUpTheStart) {
    // Each entry places something under the save file's name that would block, never end or be too
    // large if it were simply read.
    const std::vector<std::pair<std::string, std::function<void(const std::filesystem::path&)>>> table = {
        {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); }},
        {"a file over 16 MiB",
         [](const std::filesystem::path& f) {
             std::ofstream(f) << "[]";
             // Growing the file fills it with zero bytes, to one byte past the limit, without the
             // test writing them all.
             std::filesystem::resize_file(f, Storage::kMaxFileBytes + 1);
         }},
    };
    // Product 5 is not in the starting stock, so the loaded records show which source was used.
    const ProductData saved{5, 0, 3};
    for (bool withBackup : {false, true}) {
        for (const auto& [what, place] : table) {
            SCOPED_TRACE(what + (withBackup ? " with a backup" : " without a backup"));
            Prefs::Reset();
            // Clears what the previous case left. Removing a symbolic link removes the link and
            // not its target.
            for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
                std::filesystem::remove(entry.path());
            if (withBackup) {
                ASSERT_TRUE(Storage::WriteFileAtomic(folder.path() / "save2.JSON.bak",
                                                     InventorySystem::Serialize({saved})));
            }
            place(SaveFile());
            // Drops the messages of earlier cases, which would satisfy the check for the warning
            // below.
            Debug::ClearCaptured();
            Start();
            EXPECT_EQ(stock->inventory, withBackup ? Records{saved} : kStartingStock);
            ExpectMirrorsMatchStock();
            EXPECT_TRUE(Debug::CapturedContains("save2.JSON could not be read", true));
            // Looks at the name itself without following it, since in one case the thing moved
            // aside is a link.
            EXPECT_TRUE(std::filesystem::exists(
                std::filesystem::symlink_status(folder.path() / "save2.JSON.corrupt")));
            // Copied now because the stock goes away with its scene in Stop.
            const Records loaded = stock->inventory;
            Stop();
            EXPECT_EQ(FileText(SaveFile()), InventorySystem::Serialize(loaded))
                << "the next save writes a real file again";
        }
    }
}

TEST_F(InventoryFileTest, ADamagedFileFallsBackToTheBackup) {
    Start();
    stock->Add(CatalogueProduct(0, 5), 3);
    // First save: the starting stock plus three units of product 5.
    rt->SetApplicationFocus(false);  // the file now holds the extra product
    stock->Add(CatalogueProduct(0, 6), 1);
    // Second save, with product 6 as well; the first one becomes the backup.
    Stop();  // and the backup holds the save before
    ASSERT_TRUE(Storage::Exists(folder.path() / "save2.JSON.bak"));
    // Twenty bytes end inside the second member's name, at "pro, so the text cannot be parsed.
    std::filesystem::resize_file(SaveFile(), 20);  // a torn write
    Start();
    // Product 5 is last and product 6 is gone: the stock is that of the first save.
    EXPECT_EQ(stock->inventory.back(), (ProductData{5, 0, 3}));
    EXPECT_EQ(stock->inventory.size(), kStartingStock.size() + 1);
    EXPECT_TRUE(Storage::Exists(folder.path() / "save2.JSON.corrupt"));
}

TEST_F(InventoryFileTest, AStockThatNeverLoadedDoesNotOverwriteTheFile) {
    const std::string saved = R"([{"productID":9,"productType":0,"amount":1}])";
    WriteSaveFile(saved);
    rt = std::make_unique<Runtime>();
    GameObject& o = rt->activeScene().CreateObject("LooseStock");
    // Differs from the saved text, so writing this list out would show in the file.
    o.AddComponent<InventorySystem>().inventory = {{1, 0, 1}};
    // Switched off before a single frame has run. Stop is the moment at which a loaded stock would
    // save.
    o.SetActive(false);
    Stop();
    EXPECT_EQ(FileText(SaveFile()), saved);
}

}  // namespace

namespace {

// An inventory file or backup that cannot be read is not damage: nothing is moved, the stock comes
// from the copy that could be read, and nothing is saved in this run, neither the stock nor the
// wallet (a payment saved without its goods would be lost at the next start); it is said once.
TEST_F(InventoryFileTest, AnUnreadableCopyIsLeftAloneAndThisRunSavesNothing) {
    // The two copies hold different products, so the stock after the start tells which one was
    // read.
    const std::string fileText = InventorySystem::Serialize({{2, 0, 9}});
    const std::string backupText = InventorySystem::Serialize({{3, 0, 8}});
    for (const bool onBackup : {false, true}) {
        SCOPED_TRACE(onBackup ? "backup" : "file");
        Prefs::Open(folder.path() / "preferences.json");
        Returning(1, 1000);
        Prefs::Save();
        // Written directly so that each file holds exactly its own text; an atomic write could
        // replace the backup.
        std::ofstream(SaveFile(), std::ios::trunc) << fileText;
        std::ofstream(SaveFile().string() + ".bak", std::ios::trunc) << backupText;
        const std::filesystem::path faulty = onBackup ? SaveFile().string() + ".bak" : SaveFile().string();
        // Only the chosen path fails, with an input/output error; 0 lets other files be read as
        // usual.
        Storage::SetReadFault([&](const std::filesystem::path& p) { return p == faulty ? EIO : 0; });
        Debug::ClearCaptured();
        Notice::Clear();
        // Taken before the start, to prove later that the run left the preferences untouched.
        const std::string prefsText = FileText(folder.path() / "preferences.json");

        Start();
        // With the fault on the backup the file's 9 units of product 2 load; with it on the file,
        // the backup's 8 units of product 3.
        const Records readable = onBackup ? Records{{2, 0, 9}} : Records{{3, 0, 8}};
        EXPECT_EQ(stock->inventory, readable);
        rt->Step(0.02f);
        EXPECT_TRUE(Shown("DeviceNotice")) << "the line is on screen";
        EXPECT_EQ(TextOf("DeviceNotice"), "Could not read save2.JSON: progress is not saved this time");
        // A full purchase changes both the wallet and the stock, so either one would have
        // something new to save.
        EXPECT_TRUE(Click("OpenMarketButton") && Click("MarketItem0_4") && Click("CheckOutButton") &&
                    Click("PayButton"));
        Stop();
        // FileText reads through Storage too, so the fault must be lifted before the files are
        // compared.
        Storage::SetReadFault(nullptr);

        EXPECT_EQ(FileText(SaveFile()), fileText);
        EXPECT_EQ(FileText(SaveFile().string() + ".bak"), backupText);
        EXPECT_EQ(FileText(folder.path() / "preferences.json"), prefsText)
            << "the payment is not saved either";
        EXPECT_FALSE(std::filesystem::exists(SaveFile().string() + ".corrupt"));
        // The notice names save2.JSON even when the backup is the copy that failed, and it is
        // posted once.
        EXPECT_EQ(Notice::Posted(),
                  std::vector<std::string>{"Could not read save2.JSON: progress is not saved this time"});
        int lines = 0;
        for (const std::string& line : Debug::Captured())
            lines += line.find("could not be read") != std::string::npos;
        EXPECT_EQ(lines, 1);
        Prefs::Reset();
    }
}

}  // namespace
