// Whole runs: adverts on or off leave the game's own random draws alone, and thousands of shown and
// closed adverts leave nothing behind.
#include "tests/ads/AdvertFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Application.h"
#include "platform/Random.h"

namespace {

// The game's next draws after two minutes of play from a fresh install.
std::vector<float> DrawsAfterPlay(const SimAdConfig& ads) {
    RecordingAudioDevice device;
    std::vector<float> draws;
    {
        Runtime rt;
        AudioDevice::Install(&device);
        Prefs::Reset();
        std::error_code ignored;
        std::filesystem::remove(Application::persistentDataPath() / "save2.JSON", ignored);
        Random::InitState(42);
        RegisterGameScenes(rt);
        rt.Get<NetworkReachability>().SetMode(NetworkMode::On);
        rt.Get<SimAdProvider>().Configure(ads);
        rt.LoadSceneNow("Gameplay");
        rt.RunFrames(60 * 120, 1.0f / 60.0f);
        EXPECT_EQ(rt.Get<SimAdProvider>().adScreen().screen().card, AdCard::None);
        EXPECT_EQ(rt.Get<SimAdProvider>().initialized(), ads.enabled);
        for (int i = 0; i < 8; ++i)
            draws.push_back(Random::value());
        AudioDevice::Install(nullptr);
    }
    return draws;
}

TEST(AdvertRuns, TheGamesDrawsAreTheSameWithAdvertsOnOrOff) {
    SimAdConfig sim;
    sim.enabled = true;
    sim.testing = true;
    const std::vector<float> withAdverts = DrawsAfterPlay(sim);
    EXPECT_EQ(withAdverts, DrawsAfterPlay(SimAdConfig{}));
    Random::InitState(42);
    EXPECT_NE(withAdverts.front(), Random::value()) << "the game drew in those two minutes";
}

// The process's resident memory in bytes (/proc/self/statm).
long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

int ObjectCount(Runtime& rt) {
    int n = 0;
    for (Scene* s : rt.loadedScenes())
        n += static_cast<int>(s->objects().size());
    return n;
}

TEST_F(AdvertTest, ThousandsOfShownAndClosedAdvertsLeaveNothingBehind) {
    Boot(SureAds(true), "MainMenu");
    int objects = 0;
    int adverts = 0;
    [[maybe_unused]] long long resident = 0;
    for (int cycle = 0; cycle < 10000; ++cycle) {
        if (cycle == 1000) {
            objects = ObjectCount(rt);
            adverts = ads().liveAdverts();
            resident = ResidentBytes();
        }
        if (cycle % 2 == 0)
            manager().showInterstitial();
        else
            manager().showReward();
        rt.Step(kStep);
        ASSERT_NE(ads().adScreen().screen().card, AdCard::None) << cycle;
        ads().CloseCardNow();
        rt.Step(kStep);
        rt.Step(kStep);
    }
    EXPECT_EQ(ObjectCount(rt), objects);
    EXPECT_EQ(ads().liveAdverts(), adverts);
#ifndef __SANITIZE_ADDRESS__
    // (The address sanitizer holds freed memory back in its quarantine, so only plain builds can tell.)
    EXPECT_LT(ResidentBytes() - resident, 2LL * 1024 * 1024);
#endif
    EXPECT_LE(static_cast<int>(Debug::Captured().size()), static_cast<int>(Debug::kCaptureLines));
}

}  // namespace
