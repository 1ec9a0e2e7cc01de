/*
 * Turns two JSON files, the customers' outfits and their names, into plain Wardrobe and
 * CustomerNames values. Load fetches the text through Reader::Read and hands it to Parse, which
 * builds a Reader over it and lets Outfits or Names walk the "male" list, then the "female" one.
 * The Reader holds the parsed tree and does the checking, while the callers build up a field path
 * such as male[2].hair.style for its messages. The first fault ends the load with an exception, so
 * a caller gets a complete result or none.
 */
#include "scenes/people/Wardrobe.h"

#include "platform/AssetError.h"
#include "platform/DataReader.h"
#include "platform/Storage.h"

#include <array>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#ifndef ROADSTOP_ASSETS_DIR
// A relative fallback, resolved against the working directory when the build does not define the
// folder.
#define ROADSTOP_ASSETS_DIR "assets"
#endif

namespace {

using nlohmann::json;

// Pairs the word used in the file with its enum value. The size is part of the type, so Piece can
// deduce it; a count larger than the rows given would leave entries with an empty name, which
// would then appear in Piece's list of choices.
template <class Style, std::size_t N>
using StyleTable = std::array<std::pair<std::string_view, Style>, N>;

constexpr StyleTable<HairStyle, 8> kHair{{{"short", HairStyle::Short},
                                          {"buzz", HairStyle::Buzz},
                                          {"quiff", HairStyle::Quiff},
                                          {"bald", HairStyle::Bald},
                                          {"bob", HairStyle::Bob},
                                          {"ponytail", HairStyle::Ponytail},
                                          {"long", HairStyle::Long},
                                          {"bun", HairStyle::Bun}}};
constexpr StyleTable<TopStyle, 5> kTop{{{"tshirt", TopStyle::TShirt},
                                        {"shirt", TopStyle::Shirt},
                                        {"jacket", TopStyle::Jacket},
                                        {"jumper", TopStyle::Jumper},
                                        {"dress", TopStyle::Dress}}};
constexpr StyleTable<BottomStyle, 4> kBottom{{{"trousers", BottomStyle::Trousers},
                                              {"shorts", BottomStyle::Shorts},
                                              {"skirt", BottomStyle::Skirt},
                                              {"leggings", BottomStyle::Leggings}}};
constexpr StyleTable<ShoeStyle, 4> kShoes{{{"shoes", ShoeStyle::Shoes},
                                           {"trainers", ShoeStyle::Trainers},
                                           {"boots", ShoeStyle::Boots},
                                           {"flats", ShoeStyle::Flats}}};
// "none" is a style like the others: an outfit without an extra still needs a misc object with a
// style and a colour.
constexpr StyleTable<MiscStyle, 9> kMisc{{{"none", MiscStyle::None},
                                          {"glasses", MiscStyle::Glasses},
                                          {"beard", MiscStyle::Beard},
                                          {"moustache", MiscStyle::Moustache},
                                          {"earrings", MiscStyle::Earrings},
                                          {"necklace", MiscStyle::Necklace},
                                          {"watch", MiscStyle::Watch},
                                          {"cap", MiscStyle::Cap},
                                          {"backpack", MiscStyle::Backpack}}};

// Reads one asset file; every fault names the file, and the field where there is one.
class Reader : public DataReader {
public:
    Reader(const std::string& text, std::string name)
        : DataReader(std::move(name), &RaiseAs<AssetError>, " ") {
        try {
            // The library's parse errors are turned into the Reader's own kind of fault, so
            // callers have one exception type to handle.
            root_ = json::parse(text);
        } catch (const json::exception& e) {
            Fail(std::string("is not valid JSON (") + e.what() + ")");
        }
        if (!root_.is_object()) Fail("must hold an object with a \"male\" and a \"female\" list");
    }

    // Through the game's file reader: a folder, a pipe or an oversized file is refused, not read.
    static std::string Read(const std::filesystem::path& file) {
        std::string why;
        std::optional<std::string> text = Storage::ReadFile(file, &why);
        // Thrown directly because this runs before there is a Reader whose Fail could be used.
        if (!text)
            throw AssetError(file.string() + ": cannot be read (" + why +
                             "); it is part of the game's assets");
        return std::move(*text);
    }

    // A gender's list: present, a list, and not empty.
    const json& List(const char* gender) const {
        // Looked up before indexing, since operator[] on a const json object must not be given a
        // missing key.
        if (!root_.contains(gender)) Fail(std::string(gender), "is missing");
        const json& list = root_[gender];
        if (!list.is_array() || list.empty())
            Fail(std::string(gender), "must be a list with at least one entry");
        return list;
    }

    // Returns a reference into the Reader's tree, valid only while that Reader lives. A value that
    // is no object is reported under its own path, a missing key under the path with the key
    // added.
    static const json& Member(const Reader& r, const json& object, const std::string& field,
                              const char* key) {
        if (!object.is_object()) r.Fail(field, "must be an object");
        if (!object.contains(key)) r.Fail(field + "." + key, "is missing");
        return object[key];
    }

    std::string Text(const json& value, const std::string& field) const {
        if (!value.is_string() || value.get<std::string>().empty())
            Fail(field, "must be a non-empty text (found " + value.dump() + ")");
        return value.get<std::string>();
    }

    // Each pair of hex digits makes one channel, in either case: "#3a78B0" gives 3 * 16 + 10 = 58,
    // then 120 and 176. The checks rely on bad() not returning.
    Color Colour(const json& value, const std::string& field) const {
        const auto bad = [&] { Fail(field, "must be a colour \"#rrggbb\" (found " + value.dump() + ")"); };
        if (!value.is_string()) bad();
        const std::string s = value.get<std::string>();
        // The length is tested first, which keeps s[0] and the three substr calls below within the
        // string.
        if (s.size() != 7 || s[0] != '#') bad();
        int channel[3];
        for (int i = 0; i < 3; ++i) {
            int v = 0;
            for (char c : s.substr(static_cast<size_t>(1 + 2 * i), 2)) {
                v *= 16;
                if (c >= '0' && c <= '9')
                    v += c - '0';
                else if (c >= 'a' && c <= 'f')
                    v += c - 'a' + 10;
                else if (c >= 'A' && c <= 'F')
                    v += c - 'A' + 10;
                else
                    bad();
            }
            channel[i] = v;
        }
        return Color::Rgb(channel[0], channel[1], channel[2]);
    }

    // Reads one garment: a style matched exactly, capitals included, a required colour and an
    // optional trim.
    template <class Style, std::size_t N>
    Garment<Style> Piece(const json& outfit, const std::string& field, const char* key,
                         const StyleTable<Style, N>& styles) const {
        const std::string at = field + "." + key;
        const json& piece = Member(*this, outfit, field, key);
        Garment<Style> g;
        const std::string style = Text(Member(*this, piece, at, "style"), at + ".style");
        bool found = false;
        std::string names;
        // The loop runs on after a match because it also gathers the names for the error message.
        for (const auto& [name, value] : styles) {
            names += (names.empty() ? "" : ", ") + std::string(name);
            if (name == style) {
                g.style = value;
                found = true;
            }
        }
        if (!found) Fail(at + ".style", "must be one of " + names + " (found \"" + style + "\")");
        g.colour = Colour(Member(*this, piece, at, "colour"), at + ".colour");
        // Without a trim the garment is trimmed in its main colour. A trim that is present must be
        // a valid colour, so null is refused. Member has already shown that piece is an object.
        g.trim = piece.contains("trim") ? Colour(piece["trim"], at + ".trim") : g.colour;
        return g;
    }

private:
    json root_;
};

// Keeps the file's order, which the presets built from the wardrobe follow.
std::vector<Outfit> Outfits(const Reader& r, const char* gender) {
    const json& list = r.List(gender);
    std::vector<Outfit> out;
    std::set<std::string> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string field = std::string(gender) + "[" + std::to_string(i) + "]";
        const json& o = list[i];
        Outfit outfit;
        outfit.name = r.Text(Reader::Member(r, o, field, "name"), field + ".name");
        // insert reports false for a name already seen. The set is local to one call, so a man's
        // and a woman's outfit may share a name.
        if (!seen.insert(outfit.name).second)
            r.Fail(field + ".name", "\"" + outfit.name + "\" is used twice in the " + gender + " list");
        outfit.skin = r.Colour(Reader::Member(r, o, field, "skin"), field + ".skin");
        outfit.hair = r.Piece(o, field, "hair", kHair);
        outfit.top = r.Piece(o, field, "top", kTop);
        outfit.bottom = r.Piece(o, field, "bottom", kBottom);
        outfit.shoes = r.Piece(o, field, "shoes", kShoes);
        outfit.misc = r.Piece(o, field, "misc", kMisc);
        out.push_back(std::move(outfit));
    }
    return out;
}

// Entries are bare strings here, and unlike outfit names they may repeat.
std::vector<std::string> Names(const Reader& r, const char* gender) {
    const json& list = r.List(gender);
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back(r.Text(list[i], std::string(gender) + "[" + std::to_string(i) + "]"));
    return out;
}

}  // namespace

// The Reader lasts only for this call; the outfits hold their own copies of what they need from
// it. Keys that are not asked for are ignored.
Wardrobe Wardrobe::Parse(const std::string& text, const std::string& name) {
    const Reader r(text, name);
    Wardrobe w;
    w.male = Outfits(r, "male");
    w.female = Outfits(r, "female");
    return w;
}

Wardrobe Wardrobe::Load(const std::filesystem::path& file) {
    // The path doubles as the name that error messages give.
    return Parse(Reader::Read(file), file.string());
}

std::filesystem::path Wardrobe::DefaultFile() {
    return std::filesystem::path(ROADSTOP_ASSETS_DIR) / "customer_presets.json";
}

// The same root and list rules apply as for the wardrobe: both genders must be there with at least
// one name each.
CustomerNames CustomerNames::Parse(const std::string& text, const std::string& name) {
    const Reader r(text, name);
    CustomerNames n;
    n.male = Names(r, "male");
    n.female = Names(r, "female");
    return n;
}

CustomerNames CustomerNames::Load(const std::filesystem::path& file) {
    return Parse(Reader::Read(file), file.string());
}

std::filesystem::path CustomerNames::DefaultFile() {
    return std::filesystem::path(ROADSTOP_ASSETS_DIR) / "customer_names.json";
}
