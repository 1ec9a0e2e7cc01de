// The designers' catalogue: the shipped file is complete, and a broken one names the file and field.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>

#include "stock/Catalogue.h"
#include "tests/TestFolder.h"

namespace {

TEST(CatalogueTest, ShippedCatalogueStocksFiveCountersWithCheapAndDearGoods) {
    const Catalogue c = Catalogue::Load(Catalogue::DefaultFile());
    ASSERT_EQ(c.categories.size(), 5u);
    std::map<int, int> perCategory;
    std::set<std::string> names;
    int cheap = 0, dear = 0;
    for (const auto& p : c.products) {
        // Indexing creates a count of 0 on first use, so a category without products fails the
        // check below with 0 instead of going unnoticed.
        perCategory[p->data.productType] += 1;
        // The set spans all categories, so a name may not come back in another category either.
        EXPECT_TRUE(names.insert(p->productName).second) << p->productName << " is listed twice";
        // Each comparison adds 0 or 1. A price from 25 to 99 counts as neither cheap nor dear.
        cheap += p->price < 25;
        dear += p->price >= 100;
        EXPECT_TRUE(ProductIcon::IsKnownShape(p->productIcon.shape));
    }
    for (int t = 0; t < 5; ++t)
        EXPECT_GE(perCategory[t], 10) << "category " << t;
    EXPECT_GT(cheap, 0);
    EXPECT_GT(dear, 0);
    EXPECT_FALSE(c.startingStock.empty());
}

// Each row pairs a faulty text with a piece of the message it must cause. Rows that start with the
// file name check that part as well; the others check only the field's path and the reason.
TEST(CatalogueTest, FaultsNameTheFileAndTheField) {
    const std::string icon = R"("icon":{"shape":"can","body":"#102030","accent":"#ffffff"})";
    // A valid product to build on. Placed first in a list it takes index 0, so a fault in the
    // product after it must be reported at products[1].
    const std::string good = R"({"id":1,"name":"Cola","price":3,)" + icon + "}";
    // Wraps the products in a single category. The extra text lands after the categories array,
    // inside the top-level object, so it has to begin with its own comma.
    const auto one = [&](const std::string& products, const std::string& extra = "") {
        return R"({"categories":[{"name":"Drinks","products":[)" + products + "]}]" + extra + "}";
    };
    // The malformed colours "#ffff-f" and "# f 0x1" have the same seven characters as a valid
    // "#102030", so a check of the length alone would let them through. 1e400 and -1e999 are
    // well-formed JSON numbers too large for a double, which is why they expect a range message
    // and not the one for invalid JSON.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"{", "shop.json: not valid JSON"},
        {"[]", "shop.json: (top level): expected an object"},
        {"{}", "shop.json: categories: missing"},
        {R"({"categories":[]})", "shop.json: categories: expected at least one entry"},
        {R"({"categories":[{"products":[]}]})", "shop.json: categories[0].name: missing"},
        {one(good + R"(,{"id":2,"name":"Tea","price":"3",)" + icon + "}"),
         "shop.json: categories[0].products[1].price: expected a whole number from 1"},
        {one(good + R"(,{"id":2,"name":"Tea","price":0,)" + icon + "}"), "categories[0].products[1].price"},
        {one(good + "," + good), "shop.json: categories[0].products[1].id: 1 is used twice"},
        {one(R"({"id":1,"name":"","price":3,)" + icon + "}"),
         "categories[0].products[0].name: expected a non-empty"},
        {one(R"({"id":1,"name":"Cola","price":3,"icon":{"shape":"star","body":"#102030","accent":"#fff"}})"),
         "categories[0].products[0].icon.shape: unknown shape \"star\""},
        {one(R"({"id":1,"name":"Cola","price":3,"icon":{"shape":"can","body":"blue","accent":"#ffffff"}})"),
         "categories[0].products[0].icon.body: expected a colour"},
        // Only hex digits: no sign, space or 0x between them (a negative component would follow).
        {one(R"({"id":1,"name":"Cola","price":3,"icon":{"shape":"can","body":"#102030","accent":"#ffff-f"}})"),
         "categories[0].products[0].icon.accent: expected a colour"},
        {one(R"({"id":1,"name":"Cola","price":3,"icon":{"shape":"can","body":"# f 0x1","accent":"#ffffff"}})"),
         "categories[0].products[0].icon.body: expected a colour"},
        {one(good, R"(,"startingStock":[{"productID":2,"productType":0,"amount":1}])"),
         "shop.json: startingStock[0]: no product 2 in category 0"},
        {one(good, R"(,"startingStock":[{"productID":1,"productType":0,"amount":-1}])"),
         "startingStock[0].amount: expected a whole number from 0"},
        {one(good + R"(,{"id":2,"name":"Tea","price":1e400,)" + icon + "}"),
         "shop.json: categories[0].products[1].price: number out of range"},
        {one(good, R"(,"startingStock":[{"productID":1,"productType":0,"amount":-1e999}])"),
         "shop.json: startingStock[0].amount: number out of range"},
    };
    for (const auto& [text, message] : table) {
        try {
            // The result is dropped on purpose: reaching the next line at all means the text was
            // accepted.
            Catalogue::Parse(text, "shop.json");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const CatalogueError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(CatalogueTest, AFileThatCannotBeReadIsAnErrorNamingIt) {
    TestFolder dir;
    const auto fifo = dir.path() / "catalogue.json";
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // A loader that opened it the plain way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero can be opened but never ends, so it has to be turned down by its kind and not by
    // reading it.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"/nonexistent/catalogue.json", "cannot be read (No such file or directory)"},
        {fifo.string(), "cannot be read (not a regular file)"},  // refused, never waited on
        {"/dev/zero", "cannot be read (not a regular file)"},
    };
    for (const auto& [file, reason] : table) {
        try {
            Catalogue::Load(file);
            ADD_FAILURE() << file;
        } catch (const CatalogueError& e) {
            // The message must hold the path and the reason together, for example "/dev/zero: the
            // catalogue file cannot be read (not a regular file)".
            EXPECT_NE(std::string(e.what()).find(file + ": the catalogue file " + reason), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
