// Which frames of the level-1 gameplay scene allocate, and what allocates in them: the scene the
// program plays (bench/gameplay_bench's Level1: a returning player at shop level 1, every spawner of
// the scene running), 20 s of warm-up, then 60 s of game time frame by frame with every heap
// allocation of the process counted (alloc/CountingNew.h) and, in a second play of the same seed, its
// call stack taken. Lists each frame with allocations, its logic time (of the first play), and its
// allocations grouped by the game routine they come from (the outermost spawner, system or behaviour on the
// stack), then by the nearest named caller.
//
//   spike_frames_bench [--min N] [--callers K]
//     --min N      list only frames with at least N allocations (default 1)
//     --callers K  the K most frequent nearest callers of each listed frame (default 6)
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/LogicFrames.h"
#include "core/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr int kDepth = 48;
constexpr std::size_t kMaxRecords = 200000;

struct Record {
    int frame;
    int depth;
    void* stack[kDepth];
};

Record* gRecords = nullptr;
std::size_t gCount = 0;
int gFrame = 0;

void OnAllocation() {
    if (gCount >= kMaxRecords) return;
    Record& r = gRecords[gCount++];
    r.frame = gFrame;
    r.depth = ::backtrace(r.stack, kDepth);
}

std::string Name(void* address) {
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_sname) return {};
    int status = 0;
    char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : info.dli_sname;
    std::free(plain);
    return name;
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Allocator, library and container frames say nothing about who asked.
bool Plumbing(const std::string& n) {
    return n.empty() || StartsWith(n, "std::") || StartsWith(n, "__gnu_cxx") ||
           StartsWith(n, "operator new") || StartsWith(n, "malloc") || StartsWith(n, "calloc") ||
           StartsWith(n, "realloc") || StartsWith(n, "(anonymous namespace)::OnAllocation") ||
           StartsWith(n, "(anonymous namespace)::Count") || n.find("HeapAllocations") != std::string::npos ||
           StartsWith(n, "fmt::") || StartsWith(n, "bt") || StartsWith(n, "void std::") ||
           n.find("btAlignedAlloc") != std::string::npos;
}

// The routine an allocation belongs to: the outermost frame below the runtime's own stepping that
// names one of the game's classes (a spawner's timer call, a behaviour's Update, a service).
std::string RoutineOf(const Record& r, std::map<void*, std::string>& names) {
    std::string outer;
    for (int i = r.depth - 1; i >= 0; --i) {
        auto it = names.find(r.stack[i]);
        if (it == names.end()) it = names.emplace(r.stack[i], Name(r.stack[i])).first;
        const std::string& n = it->second;
        if (n.empty() || Plumbing(n) || StartsWith(n, "Runtime::") || StartsWith(n, "bench::") ||
            StartsWith(n, "main") || StartsWith(n, "_start") || StartsWith(n, "__libc") ||
            n.find("SafeCall") != std::string::npos || n.find("lambda") != std::string::npos ||
            StartsWith(n, "Behaviour::"))
            continue;
        outer = n;
        break;
    }
    return outer.empty() ? "(runtime)" : outer;
}

std::string Caller(const Record& r, std::map<void*, std::string>& names) {
    for (int i = 1; i < r.depth; ++i) {
        auto it = names.find(r.stack[i]);
        if (it == names.end()) it = names.emplace(r.stack[i], Name(r.stack[i])).first;
        if (!Plumbing(it->second)) return it->second;
    }
    return "(unnamed)";
}

// The renderer's still batch (one buffer of the plain opaque surfaces that have looked the same for 20
// frames) is rebuilt, with its allocations and its upload, whenever a member moves, changes or goes, or
// a surface settles into it. This follows the same rule from the game's side and names, per frame, the
// objects that would have the batch rebuilt (in a window, the frames of 10 ms and more).
class StillChurn {
public:
    static constexpr int kSettleFrames = 20;
    std::vector<std::pair<int, std::string>> causes;  // frame, what

    void Frame(Runtime& rt, int frame) {
        ++clock_;
        for (MeshRenderer* r : rt.registry<MeshRenderer>().all()) {
            if (!r->mesh || !r->material || r->skin) continue;
            const Material& m = *r->material;
            const bool textured = !m.textures().empty() &&
                                  (m.HasTexture(Material::kMainTex) || m.HasTexture(Material::kDirtMask));
            if (textured || m.drawsBlended()) continue;
            Tracked& t = tracked_[r];
            const glm::mat4 model = r->transform().localToWorldMatrix();
            if (t.mesh != r->mesh || t.model != model || !(t.color == m.color) || t.unlit != m.unlit ||
                t.casts != r->castShadows) {
                if (t.stillFrames >= kSettleFrames) causes.emplace_back(frame, "changes: " + PathOf(*r));
                t = Tracked{r->mesh, model, m.color, m.unlit, r->castShadows, 0, clock_};
            } else if (t.stillFrames < kSettleFrames && ++t.stillFrames == kSettleFrames) {
                causes.emplace_back(frame, "settles: " + PathOf(*r));
            }
            t.seen = clock_;
        }
        for (auto it = tracked_.begin(); it != tracked_.end();) {
            if (it->second.seen != clock_) {
                if (it->second.stillFrames >= kSettleFrames)
                    causes.emplace_back(frame, "goes: (a renderer gone or hidden)");
                it = tracked_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Tracked {
        MeshRef mesh;
        glm::mat4 model{1.0f};
        Color color;
        bool unlit = false;
        bool casts = true;
        int stillFrames = 0;
        long long seen = 0;
    };
    static std::string PathOf(MeshRenderer& r) {
        std::string path = r.gameObject().name;
        for (Transform* t = r.transform().parent(); t; t = t->parent())
            path = t->gameObject().name + "/" + path;
        return path;
    }
    std::map<MeshRenderer*, Tracked> tracked_;
    long long clock_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    long long minAllocations = 1;
    std::size_t callers = 6;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--min")) minAllocations = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--callers"))
            callers = static_cast<std::size_t>(std::max(0, std::atoi(argv[i + 1])));
    }
    std::vector<Record> records(kMaxRecords);
    gRecords = records.data();
    void* warm[4];
    ::backtrace(warm, 4);  // loads the unwinder before the hook may need it

    // Two plays of the same seed, so the same frames: one timed plainly, one with the stacks taken.
    constexpr int kFrames = 60 * 60;
    std::vector<long long> allocations(kFrames);
    std::vector<double> us(kFrames), hookedUs(kFrames);
    StillChurn churn;
    for (const bool hooked : {false, true}) {
        bench::Game game(bench::ReturningAtLevelOne);
        Runtime& rt = *game.runtime;
        rt.RunFrames(20 * 60, bench::kFrame);
        for (int i = 0; i < kFrames; ++i) {
            gFrame = i;
            const long long before = HeapAllocations();
            if (hooked) SetAllocationHook(OnAllocation);
            const auto start = std::chrono::steady_clock::now();
            rt.Step(bench::kFrame);
            const auto end = std::chrono::steady_clock::now();
            SetAllocationHook(nullptr);
            const auto frame = static_cast<std::size_t>(i);
            if (hooked && HeapAllocations() - before != allocations[frame])
                std::printf("frame %d: %lld allocations in the timed play, %lld with stacks\n", i,
                            allocations[frame], HeapAllocations() - before);
            if (!hooked) allocations[frame] = HeapAllocations() - before;
            if (!hooked) churn.Frame(rt, i);
            (hooked ? hookedUs : us)[frame] = std::chrono::duration<double, std::micro>(end - start).count();
        }
    }
    std::map<void*, std::string> names;
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    std::printf("60 s of the level-1 gameplay scene after 20 s, %d frames; median frame %.1f us\n", kFrames,
                sorted[sorted.size() / 2]);
    long long total = 0;
    for (long long a : allocations)
        total += a;
    std::printf("%lld allocations in all, %zu stacks kept\n", total, gCount);
    std::size_t next = 0;
    for (int i = 0; i < kFrames; ++i) {
        std::map<std::string, int> byRoutine, byCaller;
        while (next < gCount && records[next].frame == i) {
            ++byRoutine[RoutineOf(records[next], names)];
            ++byCaller[Caller(records[next], names)];
            ++next;
        }
        const long long n = allocations[static_cast<std::size_t>(i)];
        if (n < minAllocations) continue;
        std::printf(
            "\nframe %d (game time %.2f s): %lld allocations, %.0f us (%.0f us with the stacks taken)\n", i,
            20.0 + (i + 1) * bench::kFrame, n, us[static_cast<std::size_t>(i)],
            hookedUs[static_cast<std::size_t>(i)]);
        std::vector<std::pair<int, std::string>> routines, near;
        for (auto& [name, count] : byRoutine)
            routines.emplace_back(count, name);
        for (auto& [name, count] : byCaller)
            near.emplace_back(count, name);
        std::sort(routines.rbegin(), routines.rend());
        std::sort(near.rbegin(), near.rend());
        for (auto& [count, name] : routines)
            std::printf("  %5d  in %s\n", count, name.c_str());
        for (std::size_t k = 0; k < near.size() && k < callers; ++k)
            std::printf("         %5d  from %s\n", near[k].first, near[k].second.c_str());
    }
    // Each frame's number of surfaces and its first three causes.
    std::printf("\nframes that rebuild the renderer's still batch:\n");
    for (std::size_t k = 0; k < churn.causes.size();) {
        const int frame = churn.causes[k].first;
        std::size_t end = k;
        while (end < churn.causes.size() && churn.causes[end].first == frame)
            ++end;
        std::printf("frame %d (game time %.2f s): %zu surfaces, e.g. %s\n", frame,
                    20.0 + (frame + 1) * bench::kFrame, end - k, churn.causes[k].second.c_str());
        for (std::size_t j = k + 1; j < end && j < k + 3; ++j)
            std::printf("      %s\n", churn.causes[j].second.c_str());
        k = end;
    }
    return 0;
}
