/*
 * Gives the advert tests one way to start and drive the game. SetUp clears the stored reward
 * choice and the captured log, Boot configures the provider and loads a scene, Run steps frames,
 * and the counters read the log lines written since the last clear.
 */
#pragma once
// The game's scenes on the simulated advert provider: quick, certain loads unless a test says otherwise.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdMobManager.h"
#include "ads/AddsMain.h"
#include "ads/AppOpenAdManager.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ads/SimAdProvider.h"
#include "platform/device/Device.h"
#include "tests/core/CoreFixture.h"

inline SimAdConfig SureAds(bool testing = true) {
    SimAdConfig c;
    c.enabled = true;
    c.fill = 1.0;
    c.latencyMin = 0.0;
    c.latencyMax = 0.0;
    c.showFail = 0.0;
    c.testing = testing;
    return c;
}

class AdvertTest : public CoreTest {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        CoreTest::SetUp();
        rt.Get<NetworkReachability>().SetMode(NetworkMode::On);
        Returning({});
        Prefs::DeleteKey("RewardState");
        Debug::ClearCaptured();
    }
    SimAdProvider& ads() { return rt.Get<SimAdProvider>(); }
    AdMobManager& manager() { return *AdMobManager::Instance; }
    // The scene on these adverts, with the SDK up and the first adverts loaded.
    void Boot(const SimAdConfig& config, const char* scene = "MainMenu") {
        // Must come before the load, because the scene's first advert requests are made in the
        // frames that follow it.
        ads().Configure(config);
        rt.LoadSceneNow(scene);
        hub = GameManager::instance.get();
        wallet = hub ? hub->saveManager.get() : nullptr;
        Run(1.5);
    }
    // Rounds to whole frames, so Run(0.1) is 6 frames and Run(1.5) is 90, while less than half a
    // frame runs none.
    void Run(double seconds) { rt.RunFrames(static_cast<long long>(seconds / kStep + 0.5), kStep); }
    // Changes only the chance that a show fails; fill, latency and testing mode stay as Boot set
    // them.
    void ReConfigure(double showFail) {
        SimAdConfig c = ads().config();
        c.showFail = showFail;
        ads().Configure(c);
    }
    // Matches the whole line, unlike CountStarting, which suits lines that end in an id.
    static int Count(const std::string& line) {
        int n = 0;
        for (const std::string& l : Debug::Captured())
            n += l == line;
        return n;
    }
    static int CountStarting(const std::string& prefix) {
        int n = 0;
        for (const std::string& l : Debug::Captured())
            n += l.starts_with(prefix);
        return n;
    }
};
