// The reward after a rewarded advert: every close pays the stored choice once, whoever is alive to
// pay it (the gameplay scene's reward controller, the one of a reloaded scene, or the stored wallet
// from the menu); a failed show pays nothing; the next rewarded advert is asked for after every close.
#include "tests/ads/AdvertFixture.h"

#include "ads/AddsCalling.h"
#include "core/RewardController.h"

namespace {

// How the show ends: after its full length, by a close before that, or without a card because the
// show failed. The order must match the names in CaseName.
enum class End { Watched, ClosedEarly, FailedToShow };
enum class Where { Gameplay, AfterReload, Menu };

// One combination to test; state is the stored "RewardState", where 0 leaves the key unset as
// SetUp left it.
struct DispatchCase {
    int state;
    End end;
    Where where;
};

class RewardDispatch : public AdvertTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(RewardDispatch, EachClosePaysTheStoredChoiceOnce) {
    const DispatchCase c = GetParam();
    Boot(SureAds(true), c.where == Where::Menu ? "MainMenu" : "Gameplay");
    if (c.where == Where::AfterReload) {
        RewardController* first = RewardController::Instance.get();
        rt.LoadScene("Gameplay");
        Run(0.5);
        ASSERT_NE(RewardController::Instance.get(), nullptr);
        // A different controller proves that the payment does not depend on the one that went with
        // the first scene.
        ASSERT_NE(RewardController::Instance.get(), first);
    }
    if (c.state != 0) Prefs::SetInt("RewardState", c.state);
    const int gold = Prefs::GetInt("C_GOLD");
    const int cash = Prefs::GetInt("C_CASH");
    // A close pays even when it comes early; only a failed show pays nothing. With state 2 closed
    // early, cash is up 200 after the first round and 400 after the second.
    const int expectGold = c.state == 1 && c.end != End::FailedToShow ? 8 : 0;
    const int expectCash = c.state == 2 && c.end != End::FailedToShow ? 200 : 0;

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // In round two this advert comes from the request after the last close or, when the show
        // failed, from the extra ask at the end of round one.
        ASSERT_TRUE(manager().rewardedAd->IsLoaded());
        ReConfigure(c.end == End::FailedToShow ? 1.0 : 0.0);
        // Taken before the show, so that the difference below is the follow-up request alone.
        const int requests = CountStarting("Requesting  Reward  With Testing Active ");
        AddsCalling::ShowReward();
        Run(0.1);
        if (c.end == End::Watched) Run(SimAdProvider::kRewardedSeconds);
        if (c.end == End::FailedToShow) {
            EXPECT_EQ(ads().adScreen().screen().card, AdCard::None);
        } else {
            EXPECT_EQ(ads().adScreen().screen().card, AdCard::Rewarded);
            ads().CloseCardNow();
            Run(0.2);
            EXPECT_EQ(CountStarting("Requesting  Reward  With Testing Active "), requests + 1)
                << "the next rewarded advert is asked for after the close";
        }
        EXPECT_EQ(Prefs::GetInt("C_GOLD") - gold, expectGold * round);
        EXPECT_EQ(Prefs::GetInt("C_CASH") - cash, expectCash * round);
        // Only a full watch writes this line, yet an early close is paid too, so the payment
        // follows the close and not this event.
        EXPECT_EQ(Count("HandleRewardedAdRewarded event received for 10 coins"),
                  c.end == End::Watched ? round : 0);
        if (c.end == End::FailedToShow) {
            // Used up: the next ask requests one again (and shows the fallback meanwhile).
            AddsCalling::ShowReward();
            Run(0.1);
            // Still one more than before the show: the failed show requested nothing by itself,
            // and this ask did.
            EXPECT_EQ(CountStarting("Requesting  Reward  With Testing Active "), requests + 1);
        }
    }
    EXPECT_EQ(Prefs::GetInt("RewardState"), c.state) << "the choice is never cleared";
}

std::vector<DispatchCase> AllCases() {
    std::vector<DispatchCase> out;
    // Three states, three endings and three places give 27 cases, each combination once, which
    // keeps the generated names unique.
    for (int state : {0, 1, 2})
        for (End end : {End::Watched, End::ClosedEarly, End::FailedToShow})
            for (Where where : {Where::Gameplay, Where::AfterReload, Where::Menu})
                out.push_back({state, end, where});
    return out;
}

// Builds names such as State2ClosedEarlyMenu, using the enum values as indexes into the two
// arrays.
std::string CaseName(const ::testing::TestParamInfo<DispatchCase>& info) {
    const DispatchCase& c = info.param;
    static const char* ends[] = {"Watched", "ClosedEarly", "FailedToShow"};
    static const char* wheres[] = {"Gameplay", "AfterReload", "Menu"};
    return "State" + std::to_string(c.state) + ends[static_cast<int>(c.end)] +
           wheres[static_cast<int>(c.where)];
}

INSTANTIATE_TEST_SUITE_P(Rewards, RewardDispatch, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
