// Which frames a run's pictures keep: each scene's first frame (loaded at once, by a load at the end
// of a frame, or reloaded), and the first frame of each level-unlocked screen, named in order with
// the shop level just unlocked; a picture that something covers (the gameplay loading card, the
// in-house advert panel, a panel fading in) waits for the view to clear, within a bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneShots.h"
#include "flow/PanelFadeIn.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"

namespace {

std::vector<std::string> Step(Runtime& rt, SceneShots& shots, int frames) {
    std::vector<std::string> taken;
    for (int i = 0; i < frames; ++i) {
        rt.Step(1.0f / 60.0f);
        if (const auto file = shots.TakeShot(); !file.empty()) taken.push_back(file.string());
    }
    return taken;
}

TEST(SceneShots, KeepsEachScenesFirstFrameAndEachLevelScreensFirstFrame) {
    Prefs::Reset();
    Runtime rt;
    rt.RegisterScene("Menu", [](Scene& s) { s.CreateObject("Title"); });
    rt.RegisterScene("Gameplay", [](Scene& s) {
        s.CreateObject("Canvas");
        s.CreateObject("LevelUnlockedScreen").SetActive(false);
    });
    SceneShots shots("pics");
    rt.AddService(&shots);

    rt.LoadSceneNow("Menu");
    EXPECT_EQ(Step(rt, shots, 3), (std::vector<std::string>{"pics/001-Menu.png"}));
    rt.LoadScene("Gameplay");
    // The load happens at the end of the frame that asked for it: the next frame is the new scene's first.
    EXPECT_EQ(Step(rt, shots, 1), (std::vector<std::string>{}));
    EXPECT_EQ(Step(rt, shots, 2), (std::vector<std::string>{"pics/002-Gameplay.png"}));

    Prefs::SetInt("C_LEVEL", 2);
    rt.activeScene().FindAny("LevelUnlockedScreen")->SetActive(true);
    EXPECT_EQ(Step(rt, shots, 5), (std::vector<std::string>{"pics/003-level-2.png"}));
    rt.activeScene().FindAny("LevelUnlockedScreen")->SetActive(false);
    EXPECT_EQ(Step(rt, shots, 2), (std::vector<std::string>{}));
    // Shown again (a level-up at the top level shows it once more).
    rt.activeScene().FindAny("LevelUnlockedScreen")->SetActive(true);
    EXPECT_EQ(Step(rt, shots, 2), (std::vector<std::string>{"pics/004-level-2.png"}));

    // The reload after an unlock show is a first frame too.
    rt.LoadScene("Gameplay");
    EXPECT_EQ(Step(rt, shots, 3), (std::vector<std::string>{"pics/005-Gameplay.png"}));
    EXPECT_EQ(shots.count(), 5);
    rt.RemoveService(&shots);
    rt.Shutdown();
    Prefs::Reset();
}

// Steps until a picture is handed out (at most `limit` frames); `each(i)` runs before frame i.
struct Shot {
    int frame = -1;
    std::string file;
};
template <class F>
Shot FirstShot(Runtime& rt, SceneShots& shots, int limit, F each) {
    for (int i = 0; i < limit; ++i) {
        each(i);
        rt.Step(1.0f / 60.0f);
        if (const auto file = shots.TakeShot(); !file.empty()) return {i, file.string()};
    }
    return {};
}

TEST(SceneShots, WaitsForTheViewToClearWithinABound) {
    struct Case {
        const char* what;
        bool loadingCard;   // up as the scene loads
        bool panelAtLevel;  // the in-house panel up as the level screen shows
        int clearsAt;       // the frame the cover goes (-1: never)
        int levelGoesAt;    // the frame the level screen goes (-1: it stays)
        int expectedFrame;
        const char* expectedFile;
        bool fadeIn = false;
    };
    const Case cases[] = {
        {"the loading card goes", true, false, 30, -1, 30, "pics/001-Gameplay.png"},
        {"a panel fades in for half a second", false, false, -1, -1, 29, "pics/001-Gameplay.png", true},
        {"the loading card stays", true, false, -1, -1, SceneShots::kMaxWaitFrames - 1,
         "pics/001-Gameplay.png"},
        {"the in-house panel closes over the level screen", false, true, 12, -1, 12, "pics/002-level-3.png"},
        {"the level screen goes under the panel", false, true, -1, 7, 7, "pics/002-level-3.png"},
        {"the panel stays over the level screen", false, true, -1, -1, SceneShots::kMaxLevelWaitFrames - 1,
         "pics/002-level-3.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::Reset();
        Prefs::SetInt("C_LEVEL", 3);
        Runtime rt;
        rt.RegisterScene("Gameplay", [&c](Scene& s) {
            s.CreateObject("LevelUnlockedScreen").SetActive(false);
            s.CreateObject("FakeLoadingCanvas").SetActive(c.loadingCard);
            s.CreateObject("BigPanel").SetActive(false);
            if (c.fadeIn) s.CreateObject("Question").AddComponent<PanelFadeIn>();
        });
        SceneShots shots("pics");
        rt.AddService(&shots);
        rt.LoadSceneNow("Gameplay");
        Scene& scene = rt.activeScene();
        GameObject* cover = scene.FindAny(c.loadingCard ? "FakeLoadingCanvas" : "BigPanel");
        GameObject* level = scene.FindAny("LevelUnlockedScreen");
        Shot shot;
        if (c.loadingCard || c.fadeIn) {
            shot = FirstShot(rt, shots, 2 * SceneShots::kMaxWaitFrames, [&](int i) {
                if (i == c.clearsAt) cover->SetActive(false);
            });
        } else {
            ASSERT_EQ(FirstShot(rt, shots, 2, [](int) {}).file, "pics/001-Gameplay.png");
            level->SetActive(true);
            cover->SetActive(c.panelAtLevel);
            shot = FirstShot(rt, shots, 2 * SceneShots::kMaxWaitFrames, [&](int i) {
                if (i == c.clearsAt) cover->SetActive(false);
                if (i == c.levelGoesAt) level->SetActive(false);
            });
        }
        EXPECT_EQ(shot.frame, c.expectedFrame);
        EXPECT_EQ(shot.file, c.expectedFile);
        rt.RemoveService(&shots);
        rt.Shutdown();
    }
    Prefs::Reset();
}

}  // namespace
