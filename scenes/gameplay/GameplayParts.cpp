/*
 * Drives the building of the gameplay scene from one static table of builders. A list of names is
 * first checked without building anything, tracking which handovers the earlier parts would have
 * made. It is then run in the same order, and each builder's declared handovers are confirmed in
 * the context before the next one starts. Without a list, the table's own order takes the same
 * path.
 */
#include "scenes/gameplay/GameplayParts.h"

#include <algorithm>
#include <string>

namespace {

using H = Handover;

}  // namespace

// Needs cover handovers only: Shop lists the goods but not the station it stands in, so that order
// rests on the rows alone.
const std::vector<GameplayPart>& GameplayParts() {
    // The hub is made before any part (BuildGameplayScene); its creation starts the other parts, so
    // everything it reaches must be built here, before the scene's creation batch ends.
    static const std::vector<GameplayPart> kParts{
        {"Hud", BuildHud, {}, {H::Display}},
        {"CoreSystems", BuildCoreSystems, {H::Display}, {}},
        {"Stock", BuildStock, {}, {H::Goods}},
        {"Station", BuildStation, {}, {H::Places}},
        {"Shop", BuildShop, {H::Goods}, {H::Fittings}},
        {"Player", BuildPlayer, {}, {H::Player}},
        {"FlyOver", BuildFlyOver, {}, {H::CutScenes}},
        {"Trade", BuildTrade, {}, {}},
        {"Customers", BuildCustomers, {H::Places}, {}},
        {"Forecourt", BuildForecourt, {H::Places, H::Player}, {H::PumpScreen}},
        {"Chores", BuildChores, {H::Places, H::Player}, {}},
        {"UnlockShow", BuildUnlockShow, {}, {}},
        {"Tutorial",
         BuildTutorial,
         {H::Display, H::Goods, H::Places, H::Fittings, H::PumpScreen, H::CutScenes},
         {}},
        {"LoadingCard", BuildLoadingCard, {}, {}},
    };
    return kParts;
}

std::string_view HandoverName(Handover h) {
    return InfoOf(h).what;
}

const GameplayPart& GameplayPartNamed(std::string_view name) {
    for (const GameplayPart& p : GameplayParts())
        if (p.name == name) return p;
    throw GameplayPartError("gameplay scene: no part is called \"" + std::string(name) + "\"");
}

void CheckGameplayOrder(std::span<const std::string_view> names) {
    std::vector<Handover> made;
    for (std::string_view name : names) {
        const GameplayPart& part = GameplayPartNamed(name);
        // For example, Shop alone throws because nothing has made the goods, while Stock then Shop
        // passes.
        for (Handover need : part.needs)
            if (std::find(made.begin(), made.end(), need) == made.end())
                throw GameplayPartError("gameplay scene: the " + std::string(part.name) + " part needs " +
                                        std::string(HandoverName(need)) + ", which no earlier part makes");
        // Added after the part's own needs are checked, so a part cannot satisfy itself.
        made.insert(made.end(), part.makes.begin(), part.makes.end());
    }
}

void BuildGameplayParts(GameplayContext& ctx, std::span<const std::string_view> names) {
    CheckGameplayOrder(names);
    for (std::string_view name : names) {
        const GameplayPart* part = &GameplayPartNamed(name);
        part->build(ctx);
        // The check trusted the table; this catches a builder that returned without calling Make.
        // Parts already built stay in the scene when it throws.
        for (Handover h : part->makes)
            if (!ctx.Made(h))
                throw GameplayPartError("gameplay scene: the " + std::string(part->name) +
                                        " part did not make " + std::string(HandoverName(h)));
    }
}

void BuildGameplayParts(GameplayContext& ctx) {
    std::vector<std::string_view> names;
    for (const GameplayPart& p : GameplayParts())
        names.push_back(p.name);
    BuildGameplayParts(ctx, names);
}
