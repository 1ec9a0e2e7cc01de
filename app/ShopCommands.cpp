/*
 * Builds the scenario actions that serve a waiting customer and that check a colour, the live
 * camera or the stock. Each builder reads its arguments straight away and returns a closure
 * holding plain values only, so objects are looked up by name when the action runs, in whatever
 * scenes are loaded then. A check that fails leaves through FailExpectation, which does not
 * return, so the session's expectation count rises only after a check has passed.
 */
#include "app/ShopCommands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/PlayerCommands.h"
#include "app/ScenarioSession.h"
#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/camera/CameraBrain.h"
#include "platform/ui/UI.h"
#include "shop/Counter.h"
#include "shop/Customer.h"
#include "stock/InventorySystem.h"
#include "stock/Product.h"

namespace {

constexpr float kAtCounter = 1.5f;  // how far from a counter's place to stand its customer may wait

// Each channel is clamped to 0..1 and rounded to the nearest byte: 0.5 gives 127.5, which lround
// takes to 128, written 80. Alpha is written too, so opaque red reads #ff0000ff.
std::string Hex(const Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// "red" and "green" are the pure colours the trade window uses; "#rrggbb" or "#rrggbbaa" any other.
std::optional<Color> ParseColour(const std::string& text) {
    if (text == "red") return Color::Red();
    if (text == "green") return Color::Green();
    if (text == "white") return Color::White();
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts at 1, so the six-digit form means an opaque colour.
    float parts[4] = {0, 0, 0, 1};
    // i walks the digit pairs behind the #: for "#ff8000" it is 0, 2 and 4, reading at positions
    // 1, 3 and 5 into parts 0, 1 and 2. The 80 becomes 128 / 255, about 0.502.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const std::string pair = text.substr(i + 1, 2);
        // Checked before std::stoi, which would accept a sign, as in "+f", and throw on a pair
        // such as "zz".
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
        parts[i / 2] = static_cast<float>(std::stoi(pair, nullptr, 16)) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

// The customer waiting to be served at `counter`: ready, and standing at its place to stand.
Customer* WaitingAt(ScenarioSession& s, const Counter& counter) {
    // The caller must make sure a game exists: runtime() is null before start and is dereferenced
    // below without a check.
    const Transform* stand = counter.placeToStand.get();
    if (!stand) return nullptr;
    Customer* best = nullptr;
    float bestDistance = kAtCounter;
    for (Scene* scene : {&s.runtime()->activeScene(), &s.runtime()->persistentScene()})
        for (auto& o : scene->objects()) {
            if (!o->activeInHierarchy()) continue;
            Customer* c = o->GetComponent<Customer>();
            if (!c || !c->isReady) continue;
            const glm::vec3 apart = o->transform().position() - stand->position();
            // Distance over the floor only; a difference in height does not count.
            const float d = std::hypot(apart.x, apart.z);
            // Each match tightens the limit, so the nearest customer wins. The <= admits one
            // exactly kAtCounter away, and between two at the same distance the one found later is
            // taken.
            if (d <= bestDistance) best = c, bestDistance = d;
        }
    return best;
}

}  // namespace

ScenarioAction Serve(const ScenarioArgs& a) {
    a.Require(1);
    std::string name = a.ObjectName(0);
    return [name = std::move(name)](ScenarioSession& s) {
        const std::string command = "serve " + name;
        // Called for its check alone: it fails once the game has quit, before anything is looked
        // up.
        s.game(command);
        GameObject* object = s.FindUnique(name);
        if (!object) FailExpectation(command + ": a counter named " + name, "none");
        const Counter* counter = object->GetComponent<Counter>();
        if (!counter)
            FailExpectation(command + ": a counter named " + name, ObjectPath(*object) + " is no Counter");
        Customer* customer = WaitingAt(s, *counter);
        if (!customer) FailExpectation(command + ": a customer waiting at " + name, "nobody waits there");
        // The interaction goes to the customer; the counter named in the command only serves to
        // find them.
        InteractAs(s, command, customer->gameObject());
    };
}

ScenarioAction ExpectColour(const ScenarioArgs& a) {
    a.Require(2);
    std::string name = a.ObjectName(0);
    const std::optional<Color> colour = ParseColour(a.Text(1));
    // Bad must not return, since the colour is dereferenced just below.
    if (!colour) a.Bad(1, "red, green, white, #rrggbb or #rrggbbaa");
    return [name = std::move(name), want = *colour](ScenarioSession& s) {
        const std::string expected = fmt::format("{} colour {}", name, Hex(want));
        GameObject* object = s.FindUnique(name);
        if (!object) FailExpectation(expected, "no object named " + name);
        std::optional<Color> seen;
        // On an object that has both, the Text decides and the Image is not looked at.
        if (const Text* t = object->GetComponent<Text>())
            seen = t->color;
        else if (const Image* i = object->GetComponent<Image>())
            seen = i->color;
        if (!seen) FailExpectation(expected, ObjectPath(*object) + " has no Text or Image");
        // Within one step of a byte, as colours written as #rrggbb are.
        const bool same = std::abs(seen->r - want.r) <= 0.5f / 255 + 1e-6f &&
                          std::abs(seen->g - want.g) <= 0.5f / 255 + 1e-6f &&
                          std::abs(seen->b - want.b) <= 0.5f / 255 + 1e-6f &&
                          std::abs(seen->a - want.a) <= 0.5f / 255 + 1e-6f;
        // The tolerance is half a byte step either way plus a hair for float rounding. A seen 0.5
        // still matches a wanted 80, because 128 / 255 lies just half a step above it.
        if (!same) FailExpectation(expected, Hex(*seen));
        ++s.expectations;
    };
}

ScenarioAction ExpectShot(const ScenarioArgs& a) {
    a.Require(1);
    // With the keyword the name stays empty and is never looked up.
    const bool none = a.IsKeyword(0, "none");
    std::string name = none ? std::string() : a.ObjectName(0);
    return [name = std::move(name), none](ScenarioSession& s) {
        const std::string expected = "shot " + (none ? std::string("none") : name);
        s.game(expected);
        const CameraBrain* brain = CameraBrain::current();
        if (!brain) FailExpectation(expected, "no camera brain in the scene");
        const VirtualCamera* live = brain->activeCamera();
        if (none) {
            if (live) FailExpectation(expected, ObjectPath(live->gameObject()));
        } else {
            const GameObject* object = s.FindUnique(name);
            if (!object) FailExpectation(expected, "no object named " + name);
            // The objects themselves are compared, so the name must be that of the object carrying
            // the camera; naming its parent fails.
            if (!live || &live->gameObject() != object)
                FailExpectation(expected, live ? ObjectPath(live->gameObject()) : "none");
        }
        ++s.expectations;
    };
}

ScenarioAction ExpectStock(const ScenarioArgs& a) {
    a.Require(3);
    // The bounds given to Whole are those of int, so that the narrowing casts keep the value.
    constexpr long long kIntMax = std::numeric_limits<int>::max();
    const int type = static_cast<int>(a.Whole(0, 0, kIntMax, "a category (0 or more)"));
    const int id = static_cast<int>(a.Whole(1, 0, kIntMax, "a product id (0 or more)"));
    const int units = static_cast<int>(a.Whole(2, 0, kIntMax, "a number of units (0 or more)"));
    return [type, id, units](ScenarioSession& s) {
        const std::string expected = fmt::format("stock {} {} {}", type, id, units);
        s.game(expected);
        const GameManager* hub = GameManager::instance.get();
        const InventorySystem* stock = hub ? hub->inventorySystem.get() : nullptr;
        if (!stock) FailExpectation(expected, "no stock in the scene");
        int seen = 0;
        // Keeps a product with no units apart from one that does not exist: the first satisfies an
        // expectation of 0 units, the second fails whatever number is asked for.
        bool known = false;
        // Amounts are not summed: if several rows match, the last one's amount stands.
        for (const ProductData& r : stock->inventory)
            if (r.productType == type && r.productID == id) seen = r.amount, known = true;
        // A product without an inventory row is still known if the product list has it, and then
        // counts as 0 units.
        if (!known)
            for (const auto& p : stock->products)
                known = known || (p->data.productType == type && p->data.productID == id);
        if (!known) FailExpectation(expected, "no such product in the catalogue");
        if (seen != units) FailExpectation(expected, fmt::format("{}", seen));
        ++s.expectations;
    };
}
