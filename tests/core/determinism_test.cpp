// The same seed and step give the same game: every object's pose and the saved values match after a
// run of frames, so a bug report's seed replays the bug.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "scenes/Scenes.h"

namespace {

// `throughMenu`: the game reached as a player reaches it, by a background load from the main menu; its
// navigation bake runs on the loading thread, which must change nothing, however long it takes.
std::string RunAndDigest(std::uint64_t seed, bool throughMenu = false) {
    Prefs::Reset();
    Random::InitState(seed);
    Runtime rt;
    RegisterGameScenes(rt);
    if (throughMenu) {
        rt.LoadSceneNow("MainMenu");
        rt.RunFrames(3, 1.0f / 60.0f);
        const auto load = rt.LoadSceneAsync("Gameplay");
        while (!load->isDone)
            rt.Step(1.0f / 60.0f);
    } else {
        rt.LoadSceneNow("Gameplay");
    }
    // Some input on the way, as a player would give it.
    rt.input.axes[InputAxis::Vertical] = 1.0f;
    rt.input.axes[InputAxis::MouseX] = 30.0f;
    rt.RunFrames(300, 1.0f / 60.0f);
    rt.input.axes.clear();
    rt.RunFrames(300, 1.0f / 60.0f);

    std::string digest;
    for (Scene* s : rt.loadedScenes())
        for (auto& o : s->objects()) {
            const glm::vec3 p = o->transform().position();
            const glm::quat q = o->transform().rotation();
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s %.6f %.6f %.6f %.6f %.6f %.6f %.6f|", o->name.c_str(), p.x,
                          p.y, p.z, q.w, q.x, q.y, q.z);
            digest += buf;
        }
    for (const char* key : {"C_CASH", "C_GOLD", "currentxp", "normal"})
        digest += std::string(key) + "=" + std::to_string(Prefs::GetInt(key)) + ";";
    digest += "frames=" + std::to_string(rt.frameCount);
    return digest;
}

TEST(DeterminismTest, SameSeedSameGame) {
    Debug::SetConsoleEcho(false);
    const std::string first = RunAndDigest(7);
    const std::string second = RunAndDigest(7);
    EXPECT_EQ(first, second);
    EXPECT_EQ(RunAndDigest(7, true), RunAndDigest(7, true));
    Prefs::Reset();
}

}  // namespace
