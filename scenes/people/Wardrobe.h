#pragma once
// The designers' data for how customers look and what they are called, read once from assets/:
//   customer_presets.json  {"male": [outfit, ...], "female": [outfit, ...]}, an outfit being
//     {"name": "Office", "skin": "#f1c6a4",
//      "hair":   {"style": "short",    "colour": "#3b2a20"},
//      "top":    {"style": "shirt",    "colour": "#8fb8e8", "trim": "#2d3e6b"},
//      "bottom": {"style": "trousers", "colour": "#3c4048"},
//      "shoes":  {"style": "shoes",    "colour": "#5a3a24", "trim": "#2a1a10"},
//      "misc":   {"style": "glasses",  "colour": "#2a2a2a"}}
//     (the styles are listed below; "trim" is optional: a shirt's tie, a jacket's shirt front, a
//     jumper's bands, a dress's belt, a shoe's sole)
//   customer_names.json    {"male": ["Tom", ...], "female": ["Anna", ...]}
// A file that cannot be read or holds anything unexpected throws AssetError naming the file and
// the field ("customer_presets.json: female[2].top.style must be one of ... (found \"gown\")").
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AssetError.h"
#include "platform/Color.h"

enum class HairStyle { Short, Buzz, Quiff, Bald, Bob, Ponytail, Long, Bun };
enum class TopStyle { TShirt, Shirt, Jacket, Jumper, Dress };
enum class BottomStyle { Trousers, Shorts, Skirt, Leggings };
enum class ShoeStyle { Shoes, Trainers, Boots, Flats };
enum class MiscStyle { None, Glasses, Beard, Moustache, Earrings, Necklace, Watch, Cap, Backpack };

template <class Style>
struct Garment {
    Style style{};
    Color colour;
    Color trim;  // the colour itself when the file gives none
};

struct Outfit {
    std::string name;
    Color skin;
    Garment<HairStyle> hair;
    Garment<TopStyle> top;
    Garment<BottomStyle> bottom;
    Garment<ShoeStyle> shoes;
    Garment<MiscStyle> misc;
};

struct Wardrobe {
    std::vector<Outfit> male;
    std::vector<Outfit> female;

    // Gender 0 dresses from the male list; any other value (a gender never set reads -1) from the female.
    const std::vector<Outfit>& For(int gender) const { return gender == 0 ? male : female; }

    static Wardrobe Load(const std::filesystem::path& file);
    // The same from a file's text; `name` stands for the file in messages.
    static Wardrobe Parse(const std::string& text, const std::string& name);
    static std::filesystem::path DefaultFile();
};

struct CustomerNames {
    std::vector<std::string> male;
    std::vector<std::string> female;

    static CustomerNames Load(const std::filesystem::path& file);
    static CustomerNames Parse(const std::string& text, const std::string& name);
    static std::filesystem::path DefaultFile();
};
