#pragma once
// The designers' product catalogue (assets/catalogue.json): the categories in counter order, their
// products in catalogue order (which decides what each shop level offers), and the starting stock of
// a first run. Loaded once when the gameplay scene is built; every fault is a CatalogueError whose
// message names the file and the field ("catalogue.json: categories[2].products[4].price: ...").
//
//   { "categories": [ { "name": "Drinks",
//                       "products": [ { "id": 1, "name": "Still Water 500ml", "price": 2,
//                                       "icon": { "shape": "bottle", "body": "#4fa3e0",
//                                                 "accent": "#ffffff" } }, ... ] }, ... ],
//     "startingStock": [ { "productID": 1, "productType": 0, "amount": 5 }, ... ] }
//
// A product's productType is its category's index; its productID is the designers' "id", unique in
// the category and kept when products are reordered, since the inventory file stores it.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AssetError.h"
#include "stock/Product.h"
#include "stock/ProductData.h"

class CatalogueError : public AssetError {
public:
    using AssetError::AssetError;
};

class Catalogue {
public:
    std::vector<std::string> categories;
    std::vector<std::unique_ptr<Product>> products;  // category by category, catalogue order within
    std::vector<ProductData> startingStock;

    // The catalogue shipped with the game.
    static std::filesystem::path DefaultFile();
    static Catalogue Load(const std::filesystem::path& file);
    // `fileName` only names the source in error messages.
    static Catalogue Parse(std::string_view text, const std::string& fileName);
};
