// Whether two builds play the same game: the exact state after every frame of the gameplay benches'
// scenes, as one digest line a second of game time. Each line hashes, for every frame of that second,
// every object's name, whether it is shown, and its world position and rotation to the bit. Two builds
// that differ in how they compute (pair searches left out, work skipped for what nobody sees) must give
// the same lines; the first line that differs names the second the games part.
//
// It plays as `roadstop --headless` does, with no figure drawn (AnimatorSystem::Sight::None), and leaves
// out what only a figure's drawing depends on: the joints below each figure (RigidSkin) and the pieces
// hung on them. Everything else, the figures' own objects included, is in the digest.
//
//  - busiest: the busiest moment (bench/BusyForecourt.h) built and held for 20 s;
//  - level1: the level-1 scene of a returning player (bench/LogicFrames.h), 80 s with its spawners.
//
//   state_digest [busiest|level1]...      (both when none is named)
//   e.g. diff <(old/bench/state_digest) <(new/bench/state_digest)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BusyForecourt.h"
#include "bench/LogicFrames.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/render/RigidSkin.h"
#include "scenes/Scenes.h"

namespace {

struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Add(&v, sizeof v);
    }
};

// Below a figure's object: one of its joints or pieces.
bool InFigure(const GameObject& o) {
    for (const Transform* up = o.transform().parent(); up; up = up->parent())
        if (up->gameObject().GetComponent<RigidSkin>()) return true;
    return false;
}

void AddFrame(Runtime& rt, Digest& d) {
    for (Scene* scene : rt.loadedScenes())
        for (auto& o : scene->objects()) {
            if (InFigure(*o)) continue;
            d.Add(o->name.data(), o->name.size());
            d.Add(o->activeInHierarchy());
            const glm::vec3 p = o->transform().position();
            const glm::quat q = o->transform().rotation();
            d.Add(p);
            d.Add(q);
        }
}

// `frames` frames, `between` before each; a line a second.
template <class Between>
void Play(const char* name, Runtime& rt, int frames, Between&& between) {
    Digest second;
    for (int i = 1; i <= frames; ++i) {
        between();
        rt.Step(busy::kFrame);
        AddFrame(rt, second);
        if (i % 60 == 0) {
            std::printf("%s %4d %016llx\n", name, i / 60, static_cast<unsigned long long>(second.h));
            second = Digest{};
        }
    }
}

void Busiest() {
    Prefs::Reset();
    Random::InitState(11);
    Runtime rt;
    RegisterGameScenes(rt);
    bench::AsHeadless(rt);
    busy::SetLevelFivePrefs();
    rt.LoadSceneNow("Gameplay");
    Digest build;
    busy::Moment moment = busy::Build(rt, [&] { AddFrame(rt, build); });
    std::printf("busiest build %016llx\n", static_cast<unsigned long long>(build.h));
    Play("busiest", rt, 20 * 60, [&] { moment.Between(); });
    rt.Shutdown();
    Prefs::Reset();
}

void Level1() {
    Prefs::Reset();
    Random::InitState(7);
    Runtime rt;
    RegisterGameScenes(rt);
    bench::AsHeadless(rt);
    bench::ReturningAtLevelOne();
    rt.LoadSceneNow("Gameplay");
    Play("level1", rt, 80 * 60, [] {});
    rt.Shutdown();
    Prefs::Reset();
}

}  // namespace

int main(int argc, char** argv) {
    Debug::SetConsoleEcho(false);
    std::vector<std::string_view> which(argv + 1, argv + argc);
    if (which.empty()) which = {"busiest", "level1"};
    for (std::string_view w : which) {
        if (w == "busiest") {
            Busiest();
        } else if (w == "level1") {
            Level1();
        } else {
            std::fprintf(stderr, "state_digest: unknown scene '%.*s' (busiest, level1)\n",
                         static_cast<int>(w.size()), w.data());
            return 2;
        }
    }
    return 0;
}
