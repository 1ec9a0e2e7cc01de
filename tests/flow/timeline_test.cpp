// The cut-scene manager and the show/hide relay on a small scene: which indexes play, the line for an
// empty entry, skipping to the end state, and a new cut-scene replacing a running one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/TimeLineEvents.h"
#include "flow/TimelineManager.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineAsset.h"

namespace {

constexpr float kDt = 0.02f;

// The relay shown from 1 to 5, the board slid 10 m along x, a marker at the end.
constexpr const char* kIntro = R"({ "name": "Intro", "duration": 5, "tracks": [
    { "type": "activation", "object": "IntroRelay", "intervals": [[1, 5]] },
    { "type": "transform", "object": "Board", "interpolation": "smooth",
      "keys": [ { "time": 0, "position": [0, 0, 0] }, { "time": 2, "position": [4, 0, 0] },
                { "time": 5, "position": [10, 0, 0] } ] },
    { "type": "events", "markers": [ { "time": 5, "name": "IntroDone" } ] } ] })";
constexpr const char* kOutro = R"({ "name": "Outro", "duration": 3, "tracks": [
    { "type": "activation", "object": "OutroRelay", "intervals": [[0, 3]] } ] })";

class TimelineManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.CreationBatch([&] {
            for (const char* name : {"IntroRelay", "OutroRelay"}) {
                GameObject& o = rt.CreateObject(name);
                TimeLineEvents& relay = o.AddComponent<TimeLineEvents>();
                relay.onShown.AddListener([this, name] { trace.push_back(std::string(name) + " shown"); });
                relay.onHidden.AddListener([this, name] { trace.push_back(std::string(name) + " hidden"); });
                o.SetActive(false);
            }
            board = &rt.CreateObject("Board");
            GameObject& o = rt.CreateObject("CutScenes");
            director = &o.AddComponent<PlayableDirector>();
            manager = &o.AddComponent<TimelineManager>();
            manager->playableDirector = *director;
        });
        director->Signal("IntroDone").AddListener([this] { trace.push_back("IntroDone"); });
        intro = TimelineAsset::Parse(kIntro, "intro.json");
        outro = TimelineAsset::Parse(kOutro, "outro.json");
        manager->timelineAssets = {intro, outro, nullptr};
        rt.Step(kDt);
        Debug::ClearCaptured();
    }
    bool Shown(const char* name) { return rt.activeScene().FindAny(name)->activeSelf(); }

    // Before the runtime, which outlives it: the relays report being hidden as the runtime shuts down.
    std::vector<std::string> trace;
    Runtime rt;
    GameObject* board = nullptr;
    PlayableDirector* director = nullptr;
    TimelineManager* manager = nullptr;
    std::shared_ptr<const TimelineAsset> intro, outro;
};

TEST_F(TimelineManagerTest, OnlyAnIndexInTheListPlaysAndAnEmptyEntryIsLogged) {
    for (const int index : {-1, 3, 1000, -2147483647 - 1}) {
        manager->PlayCutScene(index);
        EXPECT_FALSE(director->playing()) << index;
        EXPECT_EQ(director->playableAsset, nullptr) << index;
    }
    EXPECT_TRUE(Debug::Captured().empty());

    manager->PlayCutScene(2);
    EXPECT_EQ(Debug::Captured(), std::vector<std::string>{"no playable assest present in 2 index of  list"});
    EXPECT_FALSE(director->playing());

    manager->PlayCutScene(1);
    EXPECT_TRUE(director->playing());
    EXPECT_EQ(director->playableAsset, outro);
    EXPECT_TRUE(Shown("OutroRelay"));

    // An empty entry leaves the running cut-scene alone.
    manager->PlayCutScene(2);
    EXPECT_TRUE(director->playing());
    EXPECT_EQ(director->playableAsset, outro);

    manager->timelineAssets.clear();
    Debug::ClearCaptured();
    manager->PlayCutScene(0);
    EXPECT_TRUE(Debug::Captured().empty());
}

TEST_F(TimelineManagerTest, SkipAppliesTheEndStateAndRaisesTheEndEventsOnce) {
    manager->PlayCutScene(0);
    rt.RunGameSeconds(2.0, kDt);
    EXPECT_EQ(trace, std::vector<std::string>{"IntroRelay shown"});
    EXPECT_GT(board->transform().position().x, 3.5f);

    manager->skipCurrentCutScene();
    EXPECT_FALSE(director->playing());
    EXPECT_DOUBLE_EQ(director->time, 5.0);
    EXPECT_FALSE(Shown("IntroRelay"));
    EXPECT_FLOAT_EQ(board->transform().position().x, 10.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"IntroRelay shown", "IntroRelay hidden", "IntroDone"}));

    // Nothing more: not on a second skip, nor as frames run on.
    manager->skipCurrentCutScene();
    rt.RunGameSeconds(1.0, kDt);
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_TRUE(Debug::Captured().empty());
}

TEST_F(TimelineManagerTest, SkipWithoutAPlayingCutScene) {
    // No asset on the director: nothing at all.
    manager->skipCurrentCutScene();
    EXPECT_DOUBLE_EQ(director->time, 0.0);
    EXPECT_TRUE(Debug::Captured().empty());

    // An asset that was given but not played: its time goes to the end, and nothing plays.
    director->playableAsset = intro;
    manager->skipCurrentCutScene();
    EXPECT_DOUBLE_EQ(director->time, 5.0);
    EXPECT_FALSE(director->playing());
    EXPECT_TRUE(trace.empty());
    EXPECT_FLOAT_EQ(board->transform().position().x, 0.0f);
}

TEST_F(TimelineManagerTest, ANewCutSceneReplacesTheRunningOne) {
    manager->PlayCutScene(0);
    rt.RunGameSeconds(1.5, kDt);
    ASSERT_TRUE(Shown("IntroRelay"));

    manager->PlayCutScene(1);
    EXPECT_FALSE(Shown("IntroRelay"));
    EXPECT_TRUE(Shown("OutroRelay"));
    EXPECT_DOUBLE_EQ(director->time, 0.0);
    rt.RunGameSeconds(4.0, kDt);
    EXPECT_EQ(trace, (std::vector<std::string>{"IntroRelay shown", "IntroRelay hidden", "OutroRelay shown",
                                               "OutroRelay hidden"}))
        << "the intro's end event does not come: it was replaced before its end";

    // The same one again restarts it.
    manager->PlayCutScene(0);
    rt.RunGameSeconds(3.0, kDt);
    manager->PlayCutScene(0);
    EXPECT_DOUBLE_EQ(director->time, 0.0);
    EXPECT_FALSE(Shown("IntroRelay")) << "before its interval again";
    EXPECT_FLOAT_EQ(board->transform().position().x, 0.0f);
}

}  // namespace
