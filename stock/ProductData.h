#pragma once
// One stock record: which product (productID within its category productType) and how many units.
// The same type is a catalogue product's identity and its stock mirror (Product.h). Two records name
// the same product only when both numbers match: a productID repeats across categories.
struct ProductData {
    int productID = 0;
    int productType = 0;  // the category, which is also the counter index
    int amount = 0;

    bool SameProduct(const ProductData& other) const {
        return productID == other.productID && productType == other.productType;
    }
    friend bool operator==(const ProductData&, const ProductData&) = default;
};
