// The shop's interior and entrance: a counter along the back wall for each catalogue category, each
// with its fixture and goods on its shelves in that category's look; a lock marker and a highlight over
// every bay that is still locked; the computer on its desk; the doorway with its two leaves, and the
// door sign the player opens and closes the shop at. The shop's shell (floor, walls, windows, roof) is
// the station's (Station.cpp). Built after the station and the stock, whose catalogue and market
// screens the counters and the computer use; wired to the hub before its creation starts the shop.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "core/GameManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/gameplay/Colours.h"
#include "scenes/gameplay/GameplayContext.h"
#include "scenes/gameplay/StationBuilder.h"
#include "scenes/gameplay/StationLayout.h"
#include "shop/Computer.h"
#include "shop/Confetti.h"
#include "shop/Counter.h"
#include "shop/PhysicalDoor.h"
#include "shop/ShopDoor.h"
#include "shop/ShopLocks.h"
#include "shop/ShopManager.h"
#include "stock/InventorySystem.h"
#include "stock/MarketPlace.h"
#include "stock/MarketplaceUI.h"
#include "stock/Product.h"

namespace {

using namespace station;

// One colour per counter, so a category reads at a glance across the shop (a sixth category takes the
// first colour again).
constexpr Color kCounterColours[] = {Color::Rgb(222, 84, 72), Color::Rgb(64, 132, 214),
                                     Color::Rgb(86, 176, 96), Color::Rgb(240, 180, 48),
                                     Color::Rgb(150, 98, 196)};
constexpr int kColourCount = static_cast<int>(std::size(kCounterColours));
// The counters of a catalogue that cannot be read, with plain names and empty shelves.
constexpr int kPlainCounters = 5;
// The width each of five counters has along the back wall; more counters are narrowed to fit.
constexpr float kCounterSpacing = (kShopMaxX - kShopMinX - 1.0f) / 5.0f;
constexpr float kCounterZ = 6.8f;
constexpr float kShelfZ = 2.72f;  // the shelf unit, behind the counter (local to it)
constexpr float kShelfBoardY[3] = {0.5f, 1.12f, 1.74f};
constexpr int kSlotsPerShelf = 5;
constexpr float kGoodsScale = 1.35f;

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

Color Translucent(Color c, float alpha) {
    c.a = alpha;
    return c;
}

// ---- meshes made of parts

// Appends `part`, moved by `m`, to `into`.
void Append(Mesh& into, const Mesh& part, const glm::mat4& m) {
    const auto base = static_cast<unsigned>(into.positions.size());
    const glm::mat3 n = glm::mat3(m);
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        into.positions.push_back(glm::vec3(m * glm::vec4(part.positions[i], 1.0f)));
        into.normals.push_back(glm::normalize(n * part.normals[i]));
        into.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : glm::vec2(0.0f));
    }
    for (unsigned idx : part.indices)
        into.indices.push_back(base + idx);
}

glm::mat4 At(glm::vec3 p) {
    return glm::translate(glm::mat4(1.0f), p);
}

glm::mat4 At(glm::vec3 p, const glm::vec3& eulerDegrees) {
    return At(p) * glm::mat4_cast(Transform::Euler(eulerDegrees));
}

// ---- block letters: words standing in the world, lit and hidden behind walls like everything else

// 5 x 7 cells per letter, rows top to bottom.
struct Glyph {
    char letter;
    std::array<std::string_view, 7> rows;
};
constexpr Glyph kGlyphs[] = {
    {'A', {"01110", "10001", "10001", "11111", "10001", "10001", "10001"}},
    {'B', {"11110", "10001", "10001", "11110", "10001", "10001", "11110"}},
    {'C', {"01110", "10001", "10000", "10000", "10000", "10001", "01110"}},
    {'D', {"11110", "10001", "10001", "10001", "10001", "10001", "11110"}},
    {'E', {"11111", "10000", "10000", "11110", "10000", "10000", "11111"}},
    {'F', {"11111", "10000", "10000", "11110", "10000", "10000", "10000"}},
    {'G', {"01110", "10001", "10000", "10111", "10001", "10001", "01111"}},
    {'H', {"10001", "10001", "10001", "11111", "10001", "10001", "10001"}},
    {'I', {"01110", "00100", "00100", "00100", "00100", "00100", "01110"}},
    {'K', {"10001", "10010", "10100", "11000", "10100", "10010", "10001"}},
    {'L', {"10000", "10000", "10000", "10000", "10000", "10000", "11111"}},
    {'M', {"10001", "11011", "10101", "10101", "10001", "10001", "10001"}},
    {'N', {"10001", "11001", "10101", "10011", "10001", "10001", "10001"}},
    {'O', {"01110", "10001", "10001", "10001", "10001", "10001", "01110"}},
    {'P', {"11110", "10001", "10001", "11110", "10000", "10000", "10000"}},
    {'R', {"11110", "10001", "10001", "11110", "10100", "10010", "10001"}},
    {'S', {"01111", "10000", "10000", "01110", "00001", "00001", "11110"}},
    {'T', {"11111", "00100", "00100", "00100", "00100", "00100", "00100"}},
    {'U', {"10001", "10001", "10001", "10001", "10001", "10001", "01110"}},
    {'V', {"10001", "10001", "10001", "10001", "10001", "01010", "00100"}},
    {'W', {"10001", "10001", "10001", "10101", "10101", "10101", "01010"}},
    {'Y', {"10001", "10001", "01010", "00100", "00100", "00100", "00100"}},
};

const Glyph* GlyphOf(char c) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    for (const Glyph& g : kGlyphs)
        if (g.letter == upper) return &g;
    return nullptr;
}

// A word as one mesh, centred on the origin in the XY plane, read from -Z (toward a viewer in front),
// each cell `cell` wide and `depth` thick. Letters it has no picture for leave a gap.
MeshRef Lettering(std::string_view text, float cell, float depth) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Lettering";
    const float width = (static_cast<float>(text.size()) * 6.0f - 1.0f) * cell;
    const float height = 7.0f * cell;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = GlyphOf(text[i]);
        if (!g) continue;
        const float x0 = -width * 0.5f + static_cast<float>(i) * 6.0f * cell;
        for (int row = 0; row < 7; ++row) {
            const std::string_view r = g->rows[static_cast<std::size_t>(row)];
            // Runs of filled cells become one bar each.
            for (int col = 0; col < 5;) {
                if (r[static_cast<std::size_t>(col)] != '1') {
                    ++col;
                    continue;
                }
                int end = col;
                while (end < 5 && r[static_cast<std::size_t>(end)] == '1')
                    ++end;
                const float run = static_cast<float>(end - col) * cell;
                const glm::vec3 centre{x0 + static_cast<float>(col) * cell + run * 0.5f,
                                       height * 0.5f - (static_cast<float>(row) + 0.5f) * cell, 0.0f};
                Append(*mesh, *Mesh::Box({run, cell, depth}), At(centre));
                col = end;
            }
        }
    }
    return mesh;
}

// Lettering on both faces of a board `thickness` thick standing at `at` (local to `parent`): the
// front reads from -Z, the back (turned round) from +Z.
void TwoSidedLettering(StationBuilder& b, const std::string& name, std::string_view text, float cell,
                       Color colour, glm::vec3 at, float thickness, Transform* parent) {
    const float depth = 0.012f;
    MeshRef word = Lettering(text, cell, depth);
    b.Decor(name + "Front", word, colour, at + glm::vec3(0, 0, -thickness * 0.5f - depth * 0.5f), parent);
    GameObject& back =
        b.Decor(name + "Back", word, colour, at + glm::vec3(0, 0, thickness * 0.5f + depth * 0.5f), parent);
    back.transform().localRotation = Yaw(180.0f);
}

// ---- goods: small models of the catalogue's products, in their icons' shapes and colours

struct ProductModel {
    MeshRef body;
    MeshRef accent;
    float height;
};

// Models stand on y = 0, centred on x and z, within about 0.36 x 0.5 x 0.3.
ProductModel ModelOf(const std::string& shape) {
    auto body = std::make_shared<Mesh>();
    auto accent = std::make_shared<Mesh>();
    body->name = "Product." + shape;
    accent->name = body->name + ".label";
    float h = 0.2f;
    auto B = [&](glm::vec3 size, glm::vec3 at, glm::vec3 euler = {}) {
        Append(*body, *Mesh::Box(size), At(at, euler));
    };
    auto A = [&](glm::vec3 size, glm::vec3 at, glm::vec3 euler = {}) {
        Append(*accent, *Mesh::Box(size), At(at, euler));
    };
    auto Bc = [&](float r, float height, glm::vec3 at, glm::vec3 euler = {}) {
        Append(*body, *Mesh::Cylinder(r, height, 12), At(at, euler));
    };
    auto Ac = [&](float r, float height, glm::vec3 at, glm::vec3 euler = {}) {
        Append(*accent, *Mesh::Cylinder(r, height, 12), At(at, euler));
    };
    if (shape == "bottle") {
        Bc(0.055f, 0.22f, {0, 0.11f, 0});
        Bc(0.024f, 0.07f, {0, 0.255f, 0});
        Ac(0.057f, 0.08f, {0, 0.11f, 0});
        Ac(0.027f, 0.03f, {0, 0.3f, 0});
        h = 0.315f;
    } else if (shape == "can") {
        Bc(0.045f, 0.13f, {0, 0.065f, 0});
        Ac(0.047f, 0.05f, {0, 0.07f, 0});
        h = 0.13f;
    } else if (shape == "bar") {
        for (int i = 0; i < 3; ++i)
            B({0.22f, 0.035f, 0.08f}, {0, 0.018f + 0.036f * static_cast<float>(i), 0});
        A({0.1f, 0.108f, 0.082f}, {0, 0.054f, 0});
        h = 0.108f;
    } else if (shape == "bag") {
        B({0.2f, 0.26f, 0.07f}, {0, 0.13f, 0});
        B({0.2f, 0.03f, 0.04f}, {0, 0.275f, 0});
        A({0.12f, 0.09f, 0.072f}, {0, 0.14f, 0});
        h = 0.29f;
    } else if (shape == "box") {
        B({0.18f, 0.22f, 0.12f}, {0, 0.11f, 0});
        A({0.182f, 0.06f, 0.122f}, {0, 0.13f, 0});
        h = 0.22f;
    } else if (shape == "cup") {
        Bc(0.045f, 0.12f, {0, 0.06f, 0});
        Ac(0.05f, 0.02f, {0, 0.13f, 0});
        h = 0.14f;
    } else if (shape == "jar") {
        Bc(0.06f, 0.14f, {0, 0.07f, 0});
        Ac(0.062f, 0.03f, {0, 0.155f, 0});
        h = 0.17f;
    } else if (shape == "tube") {
        B({0.22f, 0.05f, 0.06f}, {0.0f, 0.025f, 0});
        A({0.04f, 0.04f, 0.04f}, {0.13f, 0.025f, 0});
        h = 0.05f;
    } else if (shape == "jug") {
        B({0.14f, 0.24f, 0.1f}, {0, 0.12f, 0});
        A({0.03f, 0.12f, 0.06f}, {0.085f, 0.17f, 0});
        Ac(0.025f, 0.03f, {-0.03f, 0.255f, 0});
        h = 0.27f;
    } else if (shape == "canister") {
        B({0.2f, 0.28f, 0.1f}, {0, 0.14f, 0});
        A({0.12f, 0.03f, 0.05f}, {0.02f, 0.295f, 0});
        Ac(0.02f, 0.05f, {-0.07f, 0.3f, 0});
        h = 0.32f;
    } else if (shape == "tyre") {
        // A wheel standing on its tread, facing the shopper.
        Bc(0.15f, 0.08f, {0, 0.15f, 0}, {90.0f, 0.0f, 0.0f});
        Ac(0.07f, 0.085f, {0, 0.15f, 0}, {90.0f, 0.0f, 0.0f});
        h = 0.3f;
    } else if (shape == "card") {
        B({0.13f, 0.18f, 0.015f}, {0, 0.09f, 0}, {-8.0f, 0.0f, 0.0f});
        A({0.11f, 0.05f, 0.017f}, {0, 0.11f, -0.003f}, {-8.0f, 0.0f, 0.0f});
        h = 0.18f;
    } else if (shape == "spray") {
        Bc(0.04f, 0.2f, {0, 0.1f, 0});
        Ac(0.03f, 0.05f, {0, 0.225f, 0});
        h = 0.25f;
    } else if (shape == "roll") {
        Bc(0.065f, 0.11f, {0, 0.055f, 0});
        Ac(0.028f, 0.112f, {0, 0.055f, 0});
        h = 0.11f;
    } else if (shape == "bulb") {
        Append(*body, *Mesh::Sphere(0.06f, 10), At({0, 0.1f, 0}));
        Ac(0.028f, 0.05f, {0, 0.025f, 0});
        h = 0.16f;
    } else {
        B({0.16f, 0.16f, 0.12f}, {0, 0.08f, 0});
        A({0.162f, 0.05f, 0.122f}, {0, 0.08f, 0});
        h = 0.16f;
    }
    return {body, accent, h};
}

// One product on show: its body in the icon's body colour, the label in its accent colour.
void PlaceProduct(StationBuilder& b, const std::string& name, const Product& p, glm::vec3 at,
                  Transform* parent) {
    const ProductModel model = ModelOf(p.productIcon.shape);
    GameObject& item = b.Decor(name, model.body, p.productIcon.body, at, parent);
    // A little larger than life, so the goods read from across the shop.
    item.transform().localScale = glm::vec3(kGoodsScale);
    b.Decor(name + "Label", model.accent, p.productIcon.accent, {0, 0, 0}, &item.transform());
}

// ---- counters

struct CategoryLook {
    std::string name;
    std::vector<const Product*> products;  // catalogue order
};

// One counter per catalogue category, with its name and its products. A catalogue that cannot be read
// (the stock has logged why) leaves five counters with plain names and empty shelves.
std::vector<CategoryLook> Looks(const std::vector<std::string>& categories,
                                const std::vector<std::unique_ptr<Product>>& products) {
    const int count = categories.empty() ? kPlainCounters : static_cast<int>(categories.size());
    std::vector<CategoryLook> looks(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        looks[static_cast<std::size_t>(i)].name = i < static_cast<int>(categories.size())
                                                      ? categories[static_cast<std::size_t>(i)]
                                                      : "Category " + std::to_string(i);
    for (const auto& p : products) {
        const int t = p->data.productType;
        if (t >= 0 && t < count) looks[static_cast<std::size_t>(t)].products.push_back(p.get());
    }
    return looks;
}

struct BuiltCounter {
    Counter* counter;
    glm::vec3 position;
};

// A counter: the fixture (entry 0: the counter itself, the shelf unit behind it with the category's
// colour and name on its crown), the goods on each shelf board and on the counter top (entries 1
// onward), and where its customers stand. The counter's object carries its collider.
BuiltCounter BuildCounter(StationBuilder& b, Transform* group, int i, int counters,
                          const CategoryLook& look) {
    const std::string n = "Counter" + std::to_string(i);
    const float spacing = (kShopMaxX - kShopMinX - 1.0f) / static_cast<float>(counters);
    const float x = kShopMinX + 0.5f + spacing * (static_cast<float>(i) + 0.5f);
    const glm::vec3 position{x, kShopFloorTop, kCounterZ};
    GameObject& root = b.Empty(n, position, group);
    Transform* ct = &root.transform();
    if (spacing < kCounterSpacing) ct->localScale = glm::vec3(spacing / kCounterSpacing, 1.0f, 1.0f);
    const Color accent = kCounterColours[i % kColourCount];

    // The desk and the goods standing on it: a player looking at either is looking at the counter.
    BoxCollider& body = root.AddComponent<BoxCollider>();
    body.center = {0.0f, 0.75f, 0.0f};
    body.size = {2.3f, 1.5f, 0.9f};
    Counter& counter = root.AddComponent<Counter>();
    counter.counter_id = i;
    counter.info = look.name;

    GameObject& display = b.Empty(n + "Display", {0, 0, 0}, ct);
    Transform* dt = &display.transform();
    b.Decor(n + "Body", Mesh::Box({2.2f, 0.95f, 0.8f}), colours::kShelf, {0, 0.475f, 0}, dt);
    b.Decor(n + "Front", Mesh::Box({2.0f, 0.5f, 0.02f}), accent, {0, 0.5f, -0.41f}, dt);
    b.Decor(n + "Top", Mesh::Box({2.3f, 0.08f, 0.9f}), colours::kWood, {0, 0.99f, 0}, dt);
    // The shelf unit: open at the front, so the goods stand on its boards; solid to bump into.
    GameObject& shelfUnit = b.Empty(n + "Shelf", {0, 1.15f, kShelfZ}, dt);
    shelfUnit.AddComponent<BoxCollider>().size = {2.2f, 2.3f, 0.5f};
    Transform* su = &shelfUnit.transform();
    b.Decor(n + "ShelfBack", Mesh::Box({2.2f, 2.3f, 0.04f}), colours::kShelf, {0, 0, 0.23f}, su);
    for (float sx : {-1.0f, 1.0f})
        b.Decor(n + "ShelfSide", Mesh::Box({0.05f, 2.3f, 0.5f}), colours::kShelf, {sx * 1.075f, 0, 0}, su);
    b.Decor(n + "ShelfCrown", Mesh::Box({2.2f, 0.3f, 0.47f}), accent, {0, 2.45f, kShelfZ}, dt);
    b.Decor(n + "ShelfName", Lettering(look.name, 0.026f, 0.012f), colours::kPaint,
            {0, 2.45f, kShelfZ - 0.24f}, dt);
    for (int shelf = 0; shelf < 3; ++shelf)
        b.Decor(n + "ShelfBoard" + std::to_string(shelf), Mesh::Box({2.1f, 0.04f, 0.5f}), colours::kWallTrim,
                {0, kShelfBoardY[shelf] - 0.02f, kShelfZ - 0.02f}, dt);
    counter.relatedItems.emplace_back(display);

    // The goods: the category's products in catalogue order along each board, repeated to fill it.
    const std::size_t count = look.products.size();
    for (int shelf = 0; shelf < 3; ++shelf) {
        GameObject& row = b.Empty(n + "Goods" + std::to_string(shelf + 1), {0, 0, 0}, ct);
        for (int k = 0; k < kSlotsPerShelf && count > 0; ++k) {
            const Product& p = *look.products[static_cast<std::size_t>(shelf * kSlotsPerShelf + k) % count];
            const float gx = -0.84f + 0.42f * static_cast<float>(k);
            PlaceProduct(b, n + "Item", p, {gx, kShelfBoardY[shelf], kShelfZ - 0.06f}, &row.transform());
        }
        counter.relatedItems.emplace_back(row);
    }
    GameObject& top = b.Empty(n + "Goods4", {0, 0, 0}, ct);
    for (int k = 0; k < 3 && count > 0; ++k) {
        const Product& p = *look.products[static_cast<std::size_t>(k) % count];
        PlaceProduct(b, n + "CounterItem", p, {-0.6f + 0.6f * static_cast<float>(k), 1.03f, 0.1f},
                     &top.transform());
    }
    counter.relatedItems.emplace_back(top);

    // Shown only during the unlock show: a shower of confetti in the counter's colour, gold and white
    // over the counter top, flying (Confetti) for as long as it is shown.
    GameObject& sparks = b.Empty(n + "Sparkle", {0, 0, 0}, ct);
    const Color confetti[] = {accent, colours::kGold, colours::kPaint,
                              kCounterColours[(i + 2) % kColourCount]};
    const MaterialRef glowing[] = {b.Paint(confetti[0], true), b.Paint(confetti[1], true),
                                   b.Paint(confetti[2], true), b.Paint(confetti[3], true)};
    const MeshRef flake = Mesh::Box({0.09f, 0.06f, 0.012f});
    for (int k = 0; k < 36; ++k) {
        GameObject& piece =
            b.Decor(n + "Confetti", flake, confetti[k % 4], {0, 1.1f, 0}, &sparks.transform());
        MeshRenderer* look = piece.GetComponent<MeshRenderer>();
        look->material = glowing[k % 4];
        look->castShadows = false;
    }
    sparks.AddComponent<Confetti>();
    sparks.SetActive(false);
    counter.particle = sparks;

    // Where this counter's customers stand, facing it.
    GameObject& stand = b.Empty(n + "Stand", {0, -kShopFloorTop, -1.25f}, ct);
    stand.transform().localRotation = Yaw(0.0f);
    counter.placeToStand = stand.transform();
    return {&counter, position};
}

// The marker over a locked bay, kept apart from the counter so it stays when the counter is hidden: a
// padlock over the bay with "LOCKED" under it, on a collider the size of the counter (so the prompt
// answers wherever the player looks at the bay), and the bay's highlight: its floor in the category's
// colour, roped off.
void BuildLock(StationBuilder& b, Transform* group, int i, glm::vec3 at, Counter& counter) {
    const std::string n = "Counter" + std::to_string(i);
    const Color accent = kCounterColours[i % kColourCount];
    // As narrow as its counter.
    const glm::vec3 width = counter.transform().localScale;

    GameObject& lock = b.Empty(n + "Lock", at, group);
    if (width.x < 1.0f) lock.transform().localScale = width;
    BoxCollider& zone = lock.AddComponent<BoxCollider>();
    zone.center = {0.0f, 1.0f, 0.0f};
    zone.size = {2.3f, 2.0f, 0.9f};
    lock.AddComponent<ShopLocks>();
    Transform* lt = &lock.transform();
    GameObject& padlock = b.Empty(n + "Padlock", {0, 1.45f, 0}, lt);
    Transform* pt = &padlock.transform();
    b.Decor(n + "PadlockBody", Mesh::Box({0.46f, 0.38f, 0.14f}), colours::kGold, {0, 0, 0}, pt);
    for (float s : {-1.0f, 1.0f})
        b.Decor(n + "PadlockShackle", Mesh::Box({0.06f, 0.26f, 0.06f}), colours::kMetal,
                {s * 0.14f, 0.31f, 0}, pt);
    b.Decor(n + "PadlockShackleTop", Mesh::Box({0.34f, 0.06f, 0.06f}), colours::kMetal, {0, 0.44f, 0}, pt);
    b.Decor(n + "PadlockKeyhole", Mesh::Cylinder(0.04f, 0.02f, 10), colours::kGoldDark, {0, 0.04f, -0.075f},
            pt)
        .transform()
        .localRotation = Transform::Euler({90.0f, 0.0f, 0.0f});
    b.Decor(n + "PadlockKeySlot", Mesh::Box({0.025f, 0.09f, 0.02f}), colours::kGoldDark, {0, -0.04f, -0.075f},
            pt);
    GameObject& plate =
        b.Decor(n + "LockPlate", Mesh::Box({1.1f, 0.26f, 0.04f}), colours::kDark, {0, 0.85f, 0}, lt);
    TwoSidedLettering(b, n + "LockText", "LOCKED", 0.026f, colours::kGold, {0, 0, 0}, 0.04f,
                      &plate.transform());
    counter.categoryLock = lock;

    GameObject& highlight = b.Empty(n + "Highlight", at, group);
    if (width.x < 1.0f) highlight.transform().localScale = width;
    Transform* ht = &highlight.transform();
    GameObject& floor = b.Decor(n + "HighlightFloor", Mesh::Box({2.8f, 0.01f, 1.6f}),
                                Translucent(accent, 0.45f), {0, 0.006f, -0.25f}, ht);
    floor.GetComponent<MeshRenderer>()->castShadows = false;
    for (float sx : {-1.0f, 1.0f}) {
        b.Decor(n + "HighlightPost", Mesh::Cylinder(0.04f, 0.9f, 8), colours::kMetal,
                {sx * 1.35f, 0.45f, -1.0f}, ht);
        b.Decor(n + "HighlightPostCap", Mesh::Sphere(0.06f, 8), accent, {sx * 1.35f, 0.92f, -1.0f}, ht);
    }
    b.Decor(n + "HighlightRope", Mesh::Box({2.7f, 0.04f, 0.04f}), accent, {0, 0.8f, -1.0f}, ht);
    counter.highlightedObjects = highlight;
}

void BuildCounters(StationBuilder& b, GameplayContext& ctx, const std::vector<CategoryLook>& looks) {
    GameObject& group = b.Empty("Counters", {0, 0, 0});
    GameObject& locks = b.Empty("CounterLocks", {0, 0, 0});
    ctx.hub.counters.clear();
    // A shop level opens a counter, so there are as many levels as counters.
    ctx.hub.maxLevels = static_cast<int>(looks.size());
    const int count = static_cast<int>(looks.size());
    for (int i = 0; i < count; ++i) {
        const BuiltCounter c =
            BuildCounter(b, &group.transform(), i, count, looks[static_cast<std::size_t>(i)]);
        BuildLock(b, &locks.transform(), i, c.position, *c.counter);
        ctx.hub.counters.emplace_back(*c.counter);
    }
}

// ---- the computer

// The shop computer on its desk by the east wall, facing into the shop. The computer's own object
// (monitor, keyboard and tower) carries its mesh collider and the Computer behaviour.
Computer& BuildComputer(StationBuilder& b) {
    GameObject& desk =
        b.Block("ComputerDesk", {1.6f, 0.78f, 0.8f}, colours::kWood, {16.2f, kShopFloorTop + 0.39f, 2.0f});
    desk.transform().localRotation = Yaw(90.0f);
    Transform* dt = &desk.transform();

    // The computer's object stands at the monitor's middle, where the player looks to use it.
    auto shell = std::make_shared<Mesh>();
    shell->name = "ComputerShell";
    Append(*shell, *Mesh::Box({0.62f, 0.42f, 0.06f}), At({0, 0, 0}));                // monitor
    Append(*shell, *Mesh::Box({0.08f, 0.14f, 0.08f}), At({0, -0.27f, 0.02f}));       // stand
    Append(*shell, *Mesh::Box({0.22f, 0.46f, 0.46f}), At({0.55f, -0.11f, -0.07f}));  // tower
    GameObject& computerObject = b.Decor("Computer", shell, colours::kDark, {0, 0.73f, 0.12f}, dt);
    MeshCollider& collider = computerObject.AddComponent<MeshCollider>();
    collider.sharedMesh = shell;
    Computer& computer = computerObject.AddComponent<Computer>();
    Transform* ct = &computerObject.transform();

    GameObject& screen =
        b.Decor("ComputerScreen", Mesh::Box({0.54f, 0.34f, 0.01f}), colours::kScreen, {0, 0, -0.035f}, ct);
    screen.GetComponent<MeshRenderer>()->material = b.Paint(colours::kScreen, true);
    b.Decor("ComputerScreenText", Lettering("MARKET", 0.012f, 0.004f), colours::kDark, {0, 0.03f, -0.042f},
            ct);
    b.Decor("ComputerScreenBar", Mesh::Box({0.4f, 0.03f, 0.004f}), colours::kDark, {0, -0.07f, -0.042f}, ct);
    b.Decor("ComputerKeyboard", Mesh::Box({0.46f, 0.03f, 0.16f}), colours::kMetal, {0, -0.325f, -0.27f}, ct);
    b.Decor("ComputerTowerLight", Mesh::Box({0.02f, 0.02f, 0.01f}), colours::kLampGreen,
            {0.55f, 0.07f, -0.3f}, ct);
    return computer;
}

// ---- the doorway and the door sign

// The doorway's two leaves, each a hinge at its outer edge on a kinematic body (the navigation bake
// leaves bodies out, so the leaves never wall off the doorway for the customers; the player still
// bumps into them). Each panel is laid out in its hinge's own axes so that the closed poses stand it in
// the doorway and the open poses swing it out toward the forecourt. Built open, as the shop starts.
PhysicalDoor& BuildDoorway(StationBuilder& b) {
    const float leaf = kDoorWidth * 0.5f;
    const float leafHeight = kDoorHeight - kShopFloorTop;
    GameObject& doorway = b.Empty("ShopDoorway", {kDoorX, kShopFloorTop, kShopWall * 0.5f});
    PhysicalDoor& door = doorway.AddComponent<PhysicalDoor>();
    struct Leaf {
        const char* name;
        float hingeX;
        glm::vec3 open;
        float side;  // +1: the panel runs along the hinge's +Y, -1 along -Y
    };
    for (const Leaf l : {Leaf{"DoorLeafLeft", -leaf, PhysicalDoor::kLeftOpen, 1.0f},
                         Leaf{"DoorLeafRight", leaf, PhysicalDoor::kRightOpen, -1.0f}}) {
        GameObject& hinge = b.Empty(l.name, {l.hingeX, 0.0f, 0.0f}, &doorway.transform());
        hinge.transform().SetLocalEulerAngles(l.open);
        hinge.AddComponent<Rigidbody>().isKinematic = true;
        // Hinge axes: local +Y runs along the doorway (toward the other leaf for the left one), local Z up
        // (down for the right one), local X across it.
        const float up = l.side;
        b.Block(std::string(l.name) + "Panel", {0.05f, leaf - 0.04f, leafHeight}, colours::kGlass,
                {0.0f, l.side * (leaf * 0.5f), up * leafHeight * 0.5f}, &hinge.transform());
        b.Decor(std::string(l.name) + "Frame", Mesh::Box({0.07f, 0.08f, leafHeight}), colours::kFrame,
                {0.0f, l.side * 0.04f, up * leafHeight * 0.5f}, &hinge.transform());
        b.Decor(std::string(l.name) + "Handle", Mesh::Box({0.14f, 0.06f, 0.4f}), colours::kMetal,
                {0.0f, l.side * (leaf - 0.16f), up * 1.05f}, &hinge.transform());
        (l.side > 0 ? door.leftDoor : door.rightDoor) = hinge.transform();
    }
    // A green lamp over the doorway, lit once the leaves stand fully open.
    GameObject& lamp =
        b.Decor("ShopDoorOpenLamp", Mesh::Box({kDoorWidth - 0.2f, 0.08f, 0.06f}), colours::kLampGreen,
                {0.0f, kDoorHeight + 0.05f - kShopFloorTop, -0.18f}, &doorway.transform());
    lamp.GetComponent<MeshRenderer>()->material = b.Paint(colours::kLampGreen, true);
    door.open = lamp;
    door.close = b.Decor("ShopDoorThreshold", Mesh::Box({kDoorWidth, 0.02f, kShopWall + 0.1f}),
                         colours::kMetal, {0, 0.01f, 0}, &doorway.transform());
    return door;
}

// The door sign hangs in front of the window west of the door, clear of the leaves' swing, both faces
// out and in. Open: a wide green board reading "OPEN"; closed: a red octagon reading "CLOSED", so
// the state reads by shape as well as by word and colour. The sign's object carries its collider.
ShopDoor& BuildDoorSign(StationBuilder& b) {
    const glm::vec3 at{kDoorX - kDoorWidth * 0.5f - 1.5f, 1.55f, -0.1f};
    GameObject& sign = b.Empty("ShopDoorSign", at);
    BoxCollider& collider = sign.AddComponent<BoxCollider>();
    collider.size = {0.9f, 0.8f, 0.08f};
    ShopDoor& door = sign.AddComponent<ShopDoor>();
    Transform* st = &sign.transform();
    // Two short chains up to a bracket on the wall.
    b.Decor("ShopDoorSignBracket", Mesh::Box({0.8f, 0.04f, 0.12f}), colours::kFrame, {0, 0.62f, 0.04f}, st);
    for (float s : {-1.0f, 1.0f})
        b.Decor("ShopDoorSignChain", Mesh::Box({0.015f, 0.3f, 0.015f}), colours::kMetal, {s * 0.3f, 0.46f, 0},
                st);

    const float thickness = 0.03f;
    GameObject& open = b.Empty("ShopDoorSignOpen", {0, 0, 0}, st);
    b.Decor("ShopDoorSignOpenBoard", Mesh::Box({0.9f, 0.42f, thickness}), colours::kOpenGreen, {0, 0.1f, 0},
            &open.transform());
    b.Decor("ShopDoorSignOpenRim", Mesh::Box({0.84f, 0.36f, thickness + 0.004f}), colours::kPaint,
            {0, 0.1f, 0}, &open.transform());
    b.Decor("ShopDoorSignOpenInner", Mesh::Box({0.8f, 0.32f, thickness + 0.008f}), colours::kOpenGreen,
            {0, 0.1f, 0}, &open.transform());
    TwoSidedLettering(b, "ShopDoorSignOpenText", "OPEN", 0.03f, colours::kPaint, {0, 0.1f, 0},
                      thickness + 0.008f, &open.transform());

    GameObject& closed = b.Empty("ShopDoorSignClosed", {0, 0, 0}, st);
    // An octagon: an eight-sided prism turned to face the viewer, a flat edge on top.
    GameObject& octagon = b.Decor("ShopDoorSignClosedBoard", Mesh::Cylinder(0.4f, thickness, 8),
                                  colours::kClosedRed, {0, 0.0f, 0}, &closed.transform());
    octagon.transform().localRotation =
        Transform::Euler({90.0f, 0.0f, 0.0f}) * Transform::Euler({0.0f, 22.5f, 0.0f});
    GameObject& rim = b.Decor("ShopDoorSignClosedRim", Mesh::Cylinder(0.36f, thickness + 0.004f, 8),
                              colours::kPaint, {0, 0.0f, 0}, &closed.transform());
    rim.transform().localRotation = octagon.transform().localRotation;
    GameObject& inner = b.Decor("ShopDoorSignClosedInner", Mesh::Cylinder(0.33f, thickness + 0.008f, 8),
                                colours::kClosedRed, {0, 0.0f, 0}, &closed.transform());
    inner.transform().localRotation = octagon.transform().localRotation;
    TwoSidedLettering(b, "ShopDoorSignClosedText", "CLOSED", 0.017f, colours::kPaint, {0, 0.0f, 0},
                      thickness + 0.008f, &closed.transform());
    closed.SetActive(false);

    GameObject* openFace = &open;
    GameObject* closedFace = &closed;
    door.onToggled.AddListener(door, [openFace, closedFace](bool isOpen) {
        openFace->SetActive(isOpen);
        closedFace->SetActive(!isOpen);
    });
    return door;
}

}  // namespace

void BuildShop(GameplayContext& ctx) {
    StationBuilder b(ctx.scene, ctx.environment);
    GameManager& hub = ctx.hub;

    const Goods& goods = ctx.goods.get();
    BuildCounters(b, ctx, Looks(goods.categories, goods.stock->products));

    ShopManager& shopManager = ctx.scene.CreateObject("ShopManager").AddComponent<ShopManager>();
    hub.shopManager = shopManager;

    PhysicalDoor& leaves = BuildDoorway(b);
    ShopDoor& door = BuildDoorSign(b);
    door.door = leaves;
    hub.door = door;

    Computer& computer = BuildComputer(b);
    ctx.fittings.Make({&computer.gameObject()});
    if (MarketPlace* cart = hub.market.get())
        if (auto* screens = cart->gameObject().GetComponent<MarketplaceUI>()) {
            MarketplaceUI* s = screens;
            computer.onActivated.AddListener(*screens, [s] { s->OpenMarket(); });
        }
    // Until the tutorial's steps release the computer, it can be used while the shop is open (and
    // always once the tutorial is finished).
    Computer* c = &computer;
    door.onToggled.AddListener(computer, [c](bool isOpen) { c->CanIntrect(isOpen); });
}
