/*
 * Turns the catalogue's JSON text into a Catalogue, or throws a CatalogueError that starts with
 * the file name. Load reads the file and hands its text to Parse, which parses the JSON and passes
 * the root to Read. Read walks categories, then their products, then the optional starting stock;
 * stock comes last because its entries are checked against the products already read. The result
 * is built in a local object and returned only at the end, so a document that fails a check yields
 * no partial catalogue.
 */
#include "stock/Catalogue.h"

#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/DataReader.h"
#include "platform/JsonText.h"
#include "platform/Storage.h"

#ifndef ROADSTOP_ASSETS_DIR
// Used when the build does not define the directory; being relative, it is resolved against the
// working directory of the running program.
#define ROADSTOP_ASSETS_DIR "assets"
#endif

namespace {

using nlohmann::json;

// The value of a hex digit, or -1.
int HexDigit(char c) {
    // Letters continue after 9: 'c' gives 2 + 10 = 12, in either case.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The catalogue's reads of an object's member, on the shared reader's checks.
struct Reader : DataReader {
    // Handing RaiseAs<CatalogueError> to the base makes its shared checks fail with the same error
    // type as the checks made here.
    explicit Reader(std::string file) : DataReader(std::move(file), &RaiseAs<CatalogueError>) {}

    // The result refers into the parsed document, so `object` must outlive it; Parse holds the
    // root until Read has returned.
    const json& Array(const json& object, const std::string& field, const char* key, bool nonEmpty) const {
        const json& v = List(Member(object, field, key), Join(field, key));
        if (nonEmpty && v.empty()) Fail(Join(field, key), "expected at least one entry");
        return v;
    }
    std::string String(const json& object, const std::string& field, const char* key) const {
        return Text(Member(object, field, key), Join(field, key), false);
    }
    // `min` is the lowest value accepted. This method hides the base's Whole, so the call below
    // has to name DataReader explicitly.
    int Whole(const json& object, const std::string& field, const char* key, long long min) const {
        return DataReader::Whole(Member(object, field, key), Join(field, key), min);
    }
    Color Colour(const json& object, const std::string& field, const char* key) const {
        const std::string text = String(object, field, key);
        // Six hex digits exactly: sscanf's %x would also take a sign, a space or "0x" ("#ffff-f").
        int rgb[3] = {0, 0, 0};
        // The length test must come first: it keeps the loop from running on short text, whose
        // last pair would be read at positions 5 and 6.
        bool ok = text.size() == 7 && text[0] == '#';
        // For "#1a2B3c" the pairs give 1*16+10 = 26, 2*16+11 = 43 and 3*16+12 = 60. A bad digit
        // leaves a meaningless number in rgb, but ok is then false and Fail comes before the
        // colour is built.
        for (std::size_t i = 0; ok && i < 3; ++i) {
            const int high = HexDigit(text[1 + 2 * i]), low = HexDigit(text[2 + 2 * i]);
            ok = high >= 0 && low >= 0;
            rgb[i] = high * 16 + low;
        }
        if (!ok) Fail(Join(field, key), "expected a colour written #rrggbb");
        return Color::Rgb(rgb[0], rgb[1], rgb[2]);
    }
};

Catalogue Read(const json& root, const std::string& fileName) {
    Reader r(fileName);
    if (!root.is_object()) r.Fail("(top level)", "expected an object with \"categories\"");

    Catalogue out;
    const json& categories = r.Array(root, "", "categories", true);
    for (std::size_t t = 0; t < categories.size(); ++t) {
        const std::string cfield = Reader::Index("categories", t);
        const json& c = categories[t];
        if (!c.is_object()) r.Fail(cfield, "expected an object with \"name\" and \"products\"");
        out.categories.push_back(r.String(c, cfield, "name"));
        const json& products = r.Array(c, cfield, "products", true);
        std::set<int> ids;
        for (std::size_t k = 0; k < products.size(); ++k) {
            const std::string pfield = Reader::Index(cfield + ".products", k);
            const json& p = products[k];
            if (!p.is_object())
                r.Fail(pfield, "expected an object with \"id\", \"name\", \"price\", \"icon\"");
            auto product = std::make_unique<Product>();
            // A product's type is its category's position in the file, so reordering the
            // categories renumbers the types, and the startingStock entries must follow.
            product->data.productType = static_cast<int>(t);
            product->data.productID = r.Whole(p, pfield, "id", 0);
            // The set is new for each category, so two categories may both use id 3; only type and
            // id together identify a product.
            if (!ids.insert(product->data.productID).second)
                r.Fail(pfield + ".id",
                       fmt::format("{} is used twice in this category", product->data.productID));
            product->productName = r.String(p, pfield, "name");
            product->price = r.Whole(p, pfield, "price", 1);
            const json& icon = r.Member(p, pfield, "icon");
            const std::string ifield = pfield + ".icon";
            if (!icon.is_object()) r.Fail(ifield, "expected an object with \"shape\", \"body\", \"accent\"");
            product->productIcon.shape = r.String(icon, ifield, "shape");
            if (!ProductIcon::IsKnownShape(product->productIcon.shape)) {
                std::string known;
                for (auto s : ProductIcon::kShapes)
                    known += (known.empty() ? "" : ", ") + std::string(s);
                r.Fail(ifield + ".shape",
                       fmt::format("unknown shape \"{}\" (known: {})", product->productIcon.shape, known));
            }
            product->productIcon.body = r.Colour(icon, ifield, "body");
            product->productIcon.accent = r.Colour(icon, ifield, "accent");
            out.products.push_back(std::move(product));
        }
    }

    // A missing key leaves the starting stock empty, and an empty list is accepted too.
    if (root.contains("startingStock")) {
        const json& stock = r.Array(root, "", "startingStock", false);
        for (std::size_t k = 0; k < stock.size(); ++k) {
            const std::string sfield = Reader::Index("startingStock", k);
            const json& s = stock[k];
            if (!s.is_object())
                r.Fail(sfield, "expected an object with \"productID\", \"productType\", \"amount\"");
            ProductData d;
            d.productID = r.Whole(s, sfield, "productID", 0);
            d.productType = r.Whole(s, sfield, "productType", 0);
            d.amount = r.Whole(s, sfield, "amount", 0);
            bool known = false;
            for (const auto& p : out.products)
                known = known || p->data.SameProduct(d);
            if (!known)
                r.Fail(sfield, fmt::format("no product {} in category {}", d.productID, d.productType));
            // The entry is added only after this loop; added sooner, it would match itself and be
            // refused as a duplicate.
            for (const ProductData& earlier : out.startingStock)
                if (earlier.SameProduct(d)) r.Fail(sfield, "this product is listed twice");
            out.startingStock.push_back(d);
        }
    }
    return out;
}

}  // namespace

std::filesystem::path Catalogue::DefaultFile() {
    return std::filesystem::path(ROADSTOP_ASSETS_DIR) / "catalogue.json";
}

Catalogue Catalogue::Load(const std::filesystem::path& file) {
    std::string why;
    const auto text = Storage::ReadFile(file, &why);
    if (!text)
        throw CatalogueError(fmt::format("{}: the catalogue file cannot be read ({})", file.string(), why));
    return Parse(*text, file.string());
}

Catalogue Catalogue::Parse(std::string_view text, const std::string& fileName) {
    JsonFault fault;
    std::optional<json> root = JsonText::Parse(text, fault);
    if (!root) {
        // A fault without a field is reported with the file and reason alone, which avoids an
        // empty part between the colons.
        if (fault.field.empty()) throw CatalogueError(fmt::format("{}: {}", fileName, fault.reason));
        throw CatalogueError(fmt::format("{}: {}: {}", fileName, fault.field, fault.reason));
    }
    try {
        return Read(*root, fileName);
    } catch (const json::exception& e) {
        // Every value is checked before it is taken, so this is a check missing here; still the
        // designer learns which file to look at.
        throw CatalogueError(fmt::format("{}: {}", fileName, e.what()));
    }
}
