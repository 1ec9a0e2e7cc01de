// A crash right after the player paid or earned something: the next start brings back that moment, not
// an older one (no payment without its goods, no level without its experience).
#include <unistd.h>

#include <functional>
#include <random>

#include "core/PrefKeys.h"
#include "stock/StockFixture.h"
#include "tests/KillWhileWriting.h"

namespace {

class CrashTest : public StockFixture {
protected:
    // The store on disk, opened as the game opens it at launch.
    void Launch() {
        Prefs::Open(folder.path() / "preferences.json", PrefKey::kFirstTime);
        Start();
    }
    // A saved game with these values, written by a run that ended normally.
    void SavedGame(std::initializer_list<std::pair<std::string_view, int>> values) {
        Prefs::Open(folder.path() / "preferences.json", PrefKey::kFirstTime);
        Returning(1, 1000);
        for (auto [key, value] : values)
            Prefs::SetInt(key, value);
        Prefs::Save();
        Start();
        Stop();
    }
    // Plays `act` in a child process on the saved game and kills it (SIGKILL: no quit, no scene exit,
    // no flush) right after; then starts the game again here.
    void CrashRightAfter(const std::function<bool()>& act) {
        std::mt19937 rng(std::random_device{}());
        const KillResult killed = KillWhileWriting(
            0,
            [&](std::int64_t round) {
                if (round > 0) {
                    ::pause();  // done: wait for the kill
                    return true;
                }
                Launch();
                return hub != nullptr && act();
            },
            rng, 2000);
        ASSERT_TRUE(killed.killed) << killed.what;
        Prefs::Reset();
        Launch();
    }
};

TEST_F(CrashTest, AfterAMarketPaymentTheGoodsAreThere) {
    SavedGame({});
    CrashRightAfter([&] {
        return Click("OpenMarketButton") && Click("MarketItem0_4") && Click("CheckOutButton") &&
               Click("PayButton") && !Shown("MarketScreen");
    });
    const int price = CatalogueProduct(0, 4).price;
    EXPECT_EQ(Prefs::GetInt("C_CASH"), 1000 - price - 2 * (price / 25));
    EXPECT_EQ(stock->inventory.back(), (ProductData{4, 0, 1})) << "the goods came with the payment";
    EXPECT_EQ(CatalogueProduct(0, 4).data.amount, 1);
}

TEST_F(CrashTest, AfterALevelUpTheLevelAndTheExperienceAreThere) {
    SavedGame({{PrefKey::kCurrentXp, 480}, {PrefKey::kLevelXp, 3}});
    CrashRightAfter([&] {
        hub->AddXp(50);
        for (int frame = 0; frame < 5000 && hub->levelNum == 3; ++frame)
            rt->Step(0.02f);
        return hub->levelNum == 4;
    });
    EXPECT_EQ(hub->level, 2);
    EXPECT_EQ(hub->levelNum, 4);
    EXPECT_EQ(hub->currentXp, 30) << "the overflow carried into the new level";
    EXPECT_EQ(TextOf("XpLevelText"), "4");
    EXPECT_EQ(Prefs::GetInt("C_TARGET"), 0);
}

TEST_F(CrashTest, AfterExperienceChangesTheyAreThere) {
    SavedGame({{PrefKey::kCurrentXp, 100}});
    CrashRightAfter([&] {
        hub->AddXp(5);
        hub->AddXp(100);
        hub->XpLoss(20);
        return hub->currentXp == 185;
    });
    EXPECT_EQ(hub->currentXp, 185);
}

}  // namespace
