// The gameplay scene's parts: their table and order, what they hand on, and the shop's counters that
// follow the catalogue's categories.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "scenes/gameplay/GameplayParts.h"
#include "shop/Counter.h"
#include "stock/Catalogue.h"
#include "tests/TestFolder.h"

namespace {

// Checks gameplay part lists through an exception turned into text, where an empty string means
// that the order was accepted. The full table and several short lists go through that helper,
// while a handover read too early is caught directly. The last test instead loads a whole scene
// from an altered copy of the shipped catalogue and reads the resulting counters through
// GameManager::instance.
std::string FaultOf(std::vector<std::string_view> names) {
    try {
        CheckGameplayOrder(names);
    } catch (const GameplayPartError& e) {
        return e.what();
    }
    return "";
}

TEST(GameplayParts, TheTableRunsInAnOrderWhereEveryNeedIsMadeEarlier) {
    std::vector<std::string_view> all;
    for (const GameplayPart& p : GameplayParts())
        all.push_back(p.name);
    EXPECT_EQ(FaultOf(all), "");
    EXPECT_EQ(all.front(), "Hud");
    EXPECT_EQ(all.back(), "LoadingCard");
}

TEST(GameplayParts, APartAskingForWhatNoEarlierPartMadeFailsWithOneLine) {
    // The faults are compared word for word. The last list passes although it is only part of the
    // table, so a list need not be complete; what counts is that each need comes after its maker.
    const struct {
        std::vector<std::string_view> names;
        const char* fault;
    } cases[] = {
        {{"Forecourt", "Station"},
         "gameplay scene: the Forecourt part needs the station's places, which no earlier part makes"},
        {{"Station", "Shop", "Stock"},
         "gameplay scene: the Shop part needs the stock's goods, which no earlier part makes"},
        {{"Hud", "Forcourt"}, "gameplay scene: no part is called \"Forcourt\""},
        {{"Station", "Player", "Forecourt"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaultOf(c.names), c.fault);

    // A part that reads a handover it did not declare still meets one line, at the read.
    const Handed<StationPlaces, Handover::Places> places;
    try {
        (void)places->parkSpace;
        // Reached only if the read throws nothing; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "read before it was made";
    } catch (const GameplayPartError& e) {
        EXPECT_STREQ(e.what(),
                     "gameplay scene: the station's places asked for before the Station part made it");
    }
}

TEST(GameplayParts, ASixthCatalogueCategoryGetsItsCounter) {
    TestFolder folder;
    std::ifstream shipped(Catalogue::DefaultFile());
    nlohmann::json catalogue = nlohmann::json::parse(shipped);
    // The added category must land at index 5, which the counter's name, id and place in the hub's
    // list rely on below.
    ASSERT_EQ(catalogue["categories"].size(), 5u);
    catalogue["categories"].push_back(
        {{"name", "Flowers"},
         {"products",
          {{{"id", 1},
            {"name", "Tulips"},
            {"price", 6},
            {"icon", {{"shape", "bottle"}, {"body", "#e04f8a"}, {"accent", "#ffffff"}}}}}}});
    const auto file = folder.path() / "catalogue.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // scene is built from it.
    std::ofstream(file) << catalogue.dump(2);

    Runtime rt;
    RegisterGameScenes(rt);
    // The path is captured by value, so the builder holds its own copy.
    rt.RegisterScene("Gameplay", [file](Scene& scene) { BuildGameplayScene(scene, file); });
    Prefs::SetInt("FIRST_TIME", 1);
    Prefs::SetInt("C_LEVEL", 6);
    rt.LoadSceneNow("Gameplay");

    const GameManager* hub = GameManager::instance.get();
    ASSERT_NE(hub, nullptr);
    ASSERT_EQ(hub->counters.size(), 6u);
    const Counter* sixth = hub->counters[5].get();
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(sixth->gameObject().name, "Counter5");
    EXPECT_EQ(sixth->info, "Flowers");
    EXPECT_EQ(sixth->counter_id, 5);
    EXPECT_EQ(hub->maxLevels, 6) << "the sixth counter's level can be unlocked";
    // The counters still stand apart along the back wall.
    const float left = hub->counters[4]->transform().position().x;
    // The difference is signed: the sixth counter must lie more than 2 further along positive x
    // than the fifth.
    EXPECT_GT(sixth->transform().position().x - left, 2.0f);
}

}  // namespace
