// Which frames a run's pictures keep: each scene's first frame (loaded at once, by a load at the end
// of a frame, or reloaded), and the first frame of each level-unlocked screen, named in order with
// the shop level just unlocked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneShots.h"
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

}  // namespace
