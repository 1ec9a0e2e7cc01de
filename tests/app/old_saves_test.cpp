// Saved games written by the build before the launch flow (tests/saves/, made by that build's own play;
// its README says how). Each is copied into a fresh folder and played by today's game from the launch:
// the consent question is asked once, the tutorial runs (those saves never stored "TutorialFinish") and
// is skipped, every stored value and stock record comes through, a little play saves on top, and after
// a restart the files on the disk read back with all of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "TestFolder.h"
#include "app/Scenario.h"
#include "platform/Prefs.h"
#include "platform/SaveTransaction.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;

using Values = std::map<std::string, int>;
// (category, product) -> units
using Stock = std::map<std::tuple<int, int>, int>;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The preferences file as the game writes it: one object of whole numbers. Anything else fails the test.
Values ReadPrefs(const fs::path& file) {
    const nlohmann::json json = nlohmann::json::parse(ReadText(file));
    EXPECT_TRUE(json.is_object()) << file;
    Values values;
    for (const auto& [key, value] : json.items()) {
        EXPECT_TRUE(value.is_number_integer()) << file << " " << key;
        values[key] = value.get<int>();
    }
    return values;
}

// The stock file: an array of {"productID", "productType", "amount"}, one record per product.
Stock ReadStock(const fs::path& file) {
    const nlohmann::json json = nlohmann::json::parse(ReadText(file));
    EXPECT_TRUE(json.is_array()) << file;
    Stock stock;
    for (const nlohmann::json& record : json) {
        const auto key =
            std::make_tuple(record.at("productType").get<int>(), record.at("productID").get<int>());
        EXPECT_EQ(stock.count(key), 0u) << file << ": a product recorded twice";
        stock[key] = record.at("amount").get<int>();
    }
    return stock;
}

std::string ExpectAll(const Values& prefs, const Stock& stock) {
    std::string lines;
    for (const auto& [key, value] : prefs)
        lines += "expect prefs " + key + " " + std::to_string(value) + "\n";
    for (const auto& [product, units] : stock)
        lines += "expect stock " + std::to_string(std::get<0>(product)) + " " +
                 std::to_string(std::get<1>(product)) + " " + std::to_string(units) + "\n";
    return lines;
}

// The settings panel's switches as the stored values set them.
std::string Switches(const Values& prefs) {
    const auto label = [&](const char* key) { return prefs.count(key) && prefs.at(key) == 1 ? "On" : "Off"; };
    return std::string("click SettingsButton\nexpect text MusicToggleLabel ") + label("music") +
           "\nexpect text SfxToggleLabel " + label("sfx") + "\nclick SettingsCloseButton\n";
}

// From the launch to the gameplay scene, past the splash, the menu and the loading.
constexpr const char* kToGameplay = R"(wait 5 until scene MainMenu
click PlayButton
wait 10 until scene Gameplay
frames 1
)";

struct OldSave {
    const char* folder;
    // Where the values the game must keep are: the preferences file, or the backup of a damaged one.
    const char* prefsFrom;
    // What the player sees of it once the game is on.
    std::string shown;
    // A little play after the tutorial, and what it changes.
    std::string play;
    Values prefsChanged;
    Stock stockChanged;
};

void PrintTo(const OldSave& save, std::ostream* out) {
    *out << save.folder;
}

const std::vector<OldSave>& AllOldSaves() {
    // A Cola can costs 3 with nothing for packaging or delivery; a litre of normal 1.2, taken from the
    // cash on credit and rounded.
    static const std::vector<OldSave> saves = {
        {"fresh_install",
         "preferences.json",
         "expect text CashText \"$1,000\"\nexpect text ShopLevelText \"1\"\nexpect text XpLevelText \"0\"\n",
         "click OpenMarketButton\nclick MarketItem0_2\nclick CheckOutButton\nclick PayButton\n",
         {{"C_CASH", 997}},
         {{{0, 2}, 7}}},
        {"level3_in_debt",
         "preferences.json",
         "expect text CashText \"-$86\"\nexpect text ShopLevelText \"3\"\nexpect text XpLevelText \"1\"\n"
         "expect text TargetText \"0/12\"\nexpect active Counter2 true\nexpect active Counter3 false\n"
         "wait 1\nexpect fill XpBar 0.1\nexpect text NormalStockText 160\nexpect text DieselStockText 142\n",
         "click OpenMarketButton\nclick FuelOrderButton\nclick NormalPlusButton\nclick NormalBuyButton\n"
         "click FuelCloseButton\nclick MarketCloseButton\n",
         {{"C_CASH", -87}, {"normal", 161}},
         {}},
        {"damaged_prefs",
         "preferences.json.bak",
         "expect log ~\"restored from backup\"\nexpect text CashText \"$979\"\n",
         "click OpenMarketButton\nclick MarketItem0_2\nclick CheckOutButton\nclick PayButton\n",
         {{"C_CASH", 976}},
         {{{0, 2}, 10}}},
    };
    return saves;
}

class OldSaves : public ::testing::TestWithParam<OldSave> {
protected:
    void TearDown() override {
        Prefs::Reset();
        SaveTransaction::Reset();
    }
};

TEST_P(OldSaves, ArePlayedOnWithNothingLost) {
    const OldSave& save = GetParam();
    const fs::path fixture = fs::path(ROADSTOP_SAVES_DIR) / save.folder;
    const Values kept = ReadPrefs(fixture / save.prefsFrom);
    const Stock stocked = ReadStock(fixture / "save2.JSON");
    ASSERT_EQ(kept.count("UserConsent"), 0u);
    ASSERT_EQ(kept.count("TutorialFinish"), 0u);

    TestFolder folder;
    fs::copy(fixture, folder.path(), fs::copy_options::recursive);

    Values after = kept;
    for (const auto& [key, value] : save.prefsChanged)
        after[key] = value;
    after["UserConsent"] = 1;
    after["TutorialFinish"] = 1;
    Stock stockAfter = stocked;
    for (const auto& [product, units] : save.stockChanged)
        stockAfter[product] = units;

    Values beforePlay = kept;
    beforePlay["UserConsent"] = 1;
    const std::string scenario =
        std::string("locale en_US\nstart Consent\nframes 1\n") +
        // The question, as on a new device.
        "expect scene Consent\nexpect active ConsentPanel true\n"
        "wait 2 until active ConsentYesButton true\nclick ConsentYesButton\n"
        "frames 1\nexpect scene Splash\n" +
        kToGameplay +
        // The tutorial: a missing key is not finished.
        "expect prefs TutorialFinish none\nexpect active FlyOverRelay true\n"
        "wait 1.2\nclick SkipCutSceneButton\nexpect active TutorialBanner true\n"
        "expect text TutorialText \"Move Towards the fueling pump\"\nclick SkipTutorialButton\nexpect active "
        "TutorialBanner false\n"
        "expect prefs TutorialFinish 1\n" +
        ExpectAll(beforePlay, stocked) + save.shown + Switches(kept) + save.play + "wait 2\n" +
        // A second launch: no question, no tutorial, everything still there.
        "restart\nframes 1\nexpect scene Splash\n" + kToGameplay +
        "frames 1\nexpect active FlyOverRelay false\nexpect active TutorialBanner false\n" +
        ExpectAll(after, stockAfter);

    ScenarioOptions options;
    options.fileName = std::string(save.folder) + ".scn";
    options.dataDir = folder.path();
    const ScenarioResult result = RunScenario(scenario, options, RegisterGameScenes);
    ASSERT_EQ(result.exitCode, 0) << result.message;

    // The files themselves, as the next launch will find them.
    const Values written = ReadPrefs(folder.path() / "preferences.json");
    for (const auto& [key, value] : after) {
        const auto found = written.find(key);
        EXPECT_TRUE(found != written.end() && found->second == value) << key << " is not " << value;
    }
    EXPECT_EQ(ReadStock(folder.path() / "save2.JSON"), stockAfter);
    // No commit left half done, and each backup a file the game could fall back on.
    EXPECT_FALSE(fs::exists(folder.path() / SaveTransaction::kJournalName));
    ReadPrefs(folder.path() / "preferences.json.bak");
    ReadStock(folder.path() / "save2.JSON.bak");
    // A damaged file is kept aside as it was found, for a bug report.
    if (std::string(save.prefsFrom) != "preferences.json") {
        EXPECT_EQ(ReadText(folder.path() / "preferences.json.corrupt"),
                  ReadText(fixture / "preferences.json"));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OldSaves, ::testing::ValuesIn(AllOldSaves()),
                         [](const ::testing::TestParamInfo<OldSave>& info) {
                             return std::string(info.param.folder);
                         });

}  // namespace
