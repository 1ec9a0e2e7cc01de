// Damaged designer data: every file of assets/ cut short, not JSON, gone, or a folder in its place.
// A file the game cannot start without stops the load with one line naming it (the program exits
// with code 2 on it); the catalogue and the fly-over the game can do without: one line, and it plays on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "core/LevelManager.h"
#include "platform/AssetError.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/timeline/TimelineAsset.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "scenes/people/Wardrobe.h"
#include "stock/Catalogue.h"
#include "stock/InventorySystem.h"
#include "tests/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// The folder is set by the build. It is only read from here: the damage is done to copies, so the
// shipped files stay whole for other tests.
const fs::path kAssets = ROADSTOP_ASSETS_DIR;

enum class Damage { CutInHalf, NotJson, Gone, Folder };

// A copy of the shipped `relative` file in `folder`, damaged.
fs::path DamagedCopy(const fs::path& folder, const fs::path& relative, Damage damage) {
    // Only the last part of the path is kept, so "animations/customer.json" lands straight in
    // `folder` and no subfolder has to be made first.
    const fs::path copy = folder / relative.filename();
    // Read and written as binary, so the half that is kept is byte for byte the shipped one; a
    // file of 101 bytes is cut to its first 50.
    std::ifstream in(kAssets / relative, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    switch (damage) {
        case Damage::CutInHalf:
            std::ofstream(copy, std::ios::binary) << text.substr(0, text.size() / 2);
            break;
        case Damage::NotJson:
            std::ofstream(copy, std::ios::binary) << "{\"x\": [1, 2";
            break;
        case Damage::Gone:
            // Nothing is written, so the path returned names no file.
            break;
        case Damage::Folder:
            // The path exists but holds no file, so a reader that only asks whether it exists gets
            // past that check and must still fail cleanly.
            fs::create_directory(copy);
            break;
    }
    return copy;
}

// Kept in the enum's order; failure labels print the value as a number, 0 for a file cut in half
// up to 3 for a folder.
constexpr Damage kDamages[] = {Damage::CutInHalf, Damage::NotJson, Damage::Gone, Damage::Folder};

TEST(DamagedAssets, EveryDataFileGivesOneLineNamingIt) {
    // One runtime serves all the cases, so the animator system is asked to load again after each
    // failed load.
    Runtime rt;
    struct Case {
        fs::path file;
        std::function<void(const fs::path&)> load;
    };
    const std::vector<Case> cases = {
        {"catalogue.json", [](const fs::path& f) { Catalogue::Load(f); }},
        {"customer_names.json", [](const fs::path& f) { CustomerNames::Load(f); }},
        {"customer_presets.json", [](const fs::path& f) { Wardrobe::Load(f); }},
        {"level_targets.json", [](const fs::path& f) { LevelManager::LoadTargets(f); }},
        {"animations/customer.json", [&rt](const fs::path& f) { rt.Get<AnimatorSystem>().Load(f); }},
        {"animations/fuel_flap.json", [&rt](const fs::path& f) { rt.Get<AnimatorSystem>().Load(f); }},
        {"animations/nozzle.json", [&rt](const fs::path& f) { rt.Get<AnimatorSystem>().Load(f); }},
        {"animations/solar_panel.json", [&rt](const fs::path& f) { rt.Get<AnimatorSystem>().Load(f); }},
    };
    for (const Case& c : cases) {
        for (const Damage damage : kDamages) {
            // A new folder for each damage: a copy left by the last one would make a "gone" file
            // present and stand in the way of the folder.
            TestFolder folder;
            const fs::path copy = DamagedCopy(folder.path(), c.file, damage);
            const std::string label =
                c.file.string() + " damaged " + std::to_string(static_cast<int>(damage));
            try {
                c.load(copy);
                // Reached only if the load returned without throwing.
                ADD_FAILURE() << label << ": read as good";
            } catch (const AssetError& e) {
                const std::string what = e.what();
                // Searching backwards from position 0 can match only at the start, so the message
                // must begin with the full path, not merely contain it.
                EXPECT_EQ(what.rfind(copy.string() + ": ", 0), 0u) << label << ": " << what;
                EXPECT_EQ(what.find('\n'), std::string::npos) << label << ": " << what;
            } catch (const std::exception& e) {
                ADD_FAILURE() << label << ": not an asset error: " << e.what();
            }
        }
    }

    // The cut-scene reader throws nothing: one line, and no cut-scene.
    for (const Damage damage : kDamages) {
        TestFolder folder;
        const fs::path copy = DamagedCopy(folder.path(), "cutscenes/flyover.json", damage);
        // Drops the lines of the damage before, or the count of one below would fail from the
        // second round on.
        Debug::ClearCaptured();
        EXPECT_EQ(TimelineAsset::Load(copy), nullptr);
        const std::vector<std::string> lines = Debug::Captured();
        ASSERT_EQ(lines.size(), 1u);
        // The path is compared in its normal form here, while the loaders above are held to the
        // path exactly as passed.
        EXPECT_EQ(lines[0].rfind(copy.lexically_normal().string() + ": ", 0), 0u) << lines[0];
    }
}

// The gameplay scene with a damaged catalogue (an empty shop) or fly-over (none): the log names the
// file once, and the first run's tutorial still starts.
TEST(DamagedAssets, TheGamePlaysOnWithoutTheGoodsOrTheFlyOver) {
    for (const bool catalogue : {true, false}) {
        for (const Damage damage : kDamages) {
            TestFolder folder;
            const fs::path copy = DamagedCopy(
                folder.path(), catalogue ? fs::path("catalogue.json") : "cutscenes/flyover.json", damage);
            // Just one of the two files is the damaged copy; the other is the shipped one, so a
            // failure points at a single cause.
            const fs::path catalogueFile = catalogue ? copy : Catalogue::DefaultFile();
            const fs::path flyOverFile = catalogue ? DefaultFlyOverFile() : copy;
            // Stored preferences would outlast a round; clearing them makes each one a first run,
            // which the tutorial needs.
            Prefs::Reset();
            Debug::ClearCaptured();
            {
                // The inner block ends the runtime before the preferences are cleared again and
                // the folder goes.
                Runtime rt;
                RegisterGameScenes(rt);
                // Registered after the game's own scenes under the same name, so that loading
                // "Gameplay" builds it from the two chosen files.
                rt.RegisterScene(
                    "Gameplay", [&](Scene& scene) { BuildGameplayScene(scene, catalogueFile, flyOverFile); });
                rt.LoadSceneNow("Gameplay");
                // Ten seconds of game time: 600 steps of a sixtieth. A complaint repeated on later
                // frames would also show in the count below.
                for (int frame = 0; frame < 600; ++frame)
                    rt.Step(1.0f / 60.0f);

                const std::string label =
                    copy.filename().string() + " damaged " + std::to_string(static_cast<int>(damage));
                int naming = 0;
                for (const std::string& line : Debug::Captured())
                    if (line.find(copy.filename().string()) != std::string::npos) ++naming;
                EXPECT_EQ(naming, 1) << label;
                const InventorySystem* stock = FindObjectOfType<InventorySystem>();
                ASSERT_NE(stock, nullptr) << label;
                // Checks both ways: no products with a damaged catalogue, and some when only the
                // fly-over is damaged.
                EXPECT_EQ(stock->products.empty(), catalogue) << label;
                const GameObject* banner = GameObject::Find("TutorialBanner");
                ASSERT_NE(banner, nullptr) << label;
                EXPECT_TRUE(banner->activeInHierarchy()) << label << ": the tutorial did not start";
            }
            Prefs::Reset();
        }
    }
}

TEST(DamagedAssets, AFileTheGameCannotStartWithoutEndsTheProgramWithCodeTwo) {
    TestFolder folder;
    const std::string dir = folder.path().string();
    const ProgramContent content{
        [](Runtime& rt) {
            rt.RegisterScene("Shop", [](Scene&) {
                // Thrown while the scene is built, as a loader would; the path is only text in the
                // message and need not exist.
                throw AssetError("/game/assets/level_targets.json: targets[0]: missing");
            });
        },
        "Shop"};
    std::ostringstream out, err;
    EXPECT_EQ(RunProgram({{"--headless", "--data-dir", dir}}, content, out, err), 2);
    // The whole error output is compared, so the program's prefix, the message unchanged and one
    // line end are all that may appear.
    EXPECT_EQ(err.str(), "roadstop: /game/assets/level_targets.json: targets[0]: missing\n");
    EXPECT_EQ(out.str(), "");
    Prefs::Reset();
}

}  // namespace
