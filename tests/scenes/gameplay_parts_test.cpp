// The gameplay scene's parts: the shop's counters follow the catalogue's categories.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "shop/Counter.h"
#include "stock/Catalogue.h"
#include "tests/TestFolder.h"

namespace {

TEST(GameplayParts, ASixthCatalogueCategoryGetsItsCounter) {
    TestFolder folder;
    std::ifstream shipped(Catalogue::DefaultFile());
    nlohmann::json catalogue = nlohmann::json::parse(shipped);
    ASSERT_EQ(catalogue["categories"].size(), 5u);
    catalogue["categories"].push_back(
        {{"name", "Flowers"},
         {"products",
          {{{"id", 1},
            {"name", "Tulips"},
            {"price", 6},
            {"icon", {{"shape", "bottle"}, {"body", "#e04f8a"}, {"accent", "#ffffff"}}}}}}});
    const auto file = folder.path() / "catalogue.json";
    std::ofstream(file) << catalogue.dump(2);

    Runtime rt;
    RegisterGameScenes(rt);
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
    EXPECT_GT(sixth->transform().position().x - left, 2.0f);
}

}  // namespace
