#pragma once
// The gameplay scene's parts in the order they are built: one table names every builder, what it
// makes for the parts after it and what it needs from the parts before it. BuildGameplayParts runs a
// list of parts by name, reporting a name the table does not know and a part whose needs no earlier
// part makes, each in one line, before anything is built.
#include <span>
#include <string_view>
#include <vector>

#include "scenes/gameplay/GameplayContext.h"

struct GameplayPart {
    std::string_view name;
    void (*build)(GameplayContext&);
    std::vector<Handover> needs;  // from earlier parts
    std::vector<Handover> makes;  // for later parts
};

// Every part, in the order the scene is built.
const std::vector<GameplayPart>& GameplayParts();
// The part of that name; throws GameplayPartError naming it when the table has none.
const GameplayPart& GameplayPartNamed(std::string_view name);
// What a handover is, for the parts' error lines ("the station's places").
std::string_view HandoverName(Handover h);

// Checks a list of parts by name before anything is built: every name is in the table and every
// part's needs are made by a part before it. Throws GameplayPartError with one line otherwise.
void CheckGameplayOrder(std::span<const std::string_view> names);
// Builds the named parts in the given order, after checking that each one's needs are made by a part
// before it (GameplayPartError otherwise, naming the part and what it needs). Every part must also
// make what it says it makes.
void BuildGameplayParts(GameplayContext& ctx, std::span<const std::string_view> names);
// Builds every part of the table, in its order.
void BuildGameplayParts(GameplayContext& ctx);
