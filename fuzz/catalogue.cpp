// The product catalogue (assets/catalogue.json), read as the gameplay scene reads it when it is built.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/Finding.h"
#include "stock/Catalogue.h"

namespace {

bool InRange(const Color& c) {
    for (const float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0.0f && v <= 1.0f)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Iteration iteration;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Catalogue catalogue = Catalogue::Parse(text, "catalogue.json");
        // What the shop relies on: every product in a category that exists, priced, named and drawn in
        // colours there are, every starting record a product of the catalogue.
        for (const auto& product : catalogue.products) {
            const int type = product->data.productType;
            if (type < 0 || static_cast<std::size_t>(type) >= catalogue.categories.size())
                Finding("a product in a category the catalogue does not have");
            if (!InRange(product->productIcon.body) || !InRange(product->productIcon.accent))
                Finding("an icon colour outside 0..1");
            if (product->price < 1 || product->productName.empty())
                Finding("a product with no price or name");
        }
        for (const ProductData& record : catalogue.startingStock) {
            bool known = false;
            for (const auto& product : catalogue.products)
                known = known || product->data.SameProduct(record);
            if (!known) Finding("a starting stock record of no product");
            if (record.amount < 0) Finding("a starting stock below 0");
        }
    } catch (const CatalogueError& e) {
        if (MissedCheck(e.what(), "catalogue.json", text)) Finding(e.what());
    }
    return 0;
}
