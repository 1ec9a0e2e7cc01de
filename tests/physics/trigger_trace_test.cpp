// Every trigger call of the game's busiest moment, in order, against a trace recorded once and kept
// in tests/physics/data: the shop at level 5 filling with customers, customer cars driving to the bay,
// passing cars, litter dropped, the player carrying the nozzle to and fro (bench/BusyForecourt.h).
// Each enter and exit is compared line by line with its frame; the stays of a frame as their number and
// a hash of their sequence. Any change in how trigger pairs are found or dispatched that changes which
// call comes in which frame, or in which order, fails here with the first frame that differs.
//
// To record the trace again (only when a change of the game's behaviour is meant):
//   ROADSTOP_RECORD_TRACE=1 build/default/tests/roadstop_tests --gtest_filter='TriggerTrace*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/BusyForecourt.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/Scenes.h"

namespace {

struct Trace {
    std::vector<std::string> lines;
    std::string stays;  // this frame's stays, hashed when the frame ends
    int stayCount = 0;
    int frame = 0;
    int recorders = 0;
    bool closed = false;  // the scene's teardown is not part of the trace

    void EndFrame() {
        if (stayCount) {
            std::uint64_t h = 1469598103934665603ull;
            for (unsigned char c : stays)
                h = (h ^ c) * 1099511628211ull;
            std::ostringstream s;
            s << frame << " stays " << stayCount << " " << std::hex << h;
            lines.push_back(s.str());
        }
        stays.clear();
        stayCount = 0;
    }
};

// Sits on every object with a collider or a body and writes down each trigger call it gets, naming
// itself and the other side by recorder number (objects share names, recorders are numbered in the
// order they are put on, which is the same in every run).
class TriggerRecorder : public Behaviour {
public:
    Trace* trace = nullptr;
    int id = 0;

    static std::string Name(const GameObject& o) {
        const auto* r = o.GetComponent<TriggerRecorder>();
        return o.name + "#" + (r ? std::to_string(r->id) : std::string("-"));
    }
    void Record(const char* kind, Collider& other) {
        if (trace->closed) return;
        const std::string line = std::to_string(trace->frame) + " " + kind + " " + Name(gameObject()) + " " +
                                 Name(other.gameObject());
        if (kind[0] == 'S') {
            trace->stays += line;
            trace->stays += '\n';
            ++trace->stayCount;
        } else {
            trace->lines.push_back(line);
        }
    }
    void OnTriggerEnter(Collider& other) override { Record("E", other); }
    void OnTriggerStay(Collider& other) override { Record("S", other); }
    void OnTriggerExit(Collider& other) override { Record("X", other); }
};

// Puts a recorder on each object that can take trigger calls and has none yet.
void Equip(Runtime& rt, Trace& trace) {
    for (Scene* scene : rt.loadedScenes()) {
        const auto& objects = scene->objects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            GameObject& o = *objects[i];
            if (o.destroyRequested() || o.GetComponent<TriggerRecorder>()) continue;
            if (!o.GetComponent<Collider>() && !o.GetComponent<Rigidbody>()) continue;
            auto& r = o.AddComponent<TriggerRecorder>();
            r.trace = &trace;
            r.id = ++trace.recorders;
        }
    }
}

std::vector<std::string> RecordBusiestMoment() {
    Prefs::Reset();
    Random::InitState(11);
    Trace trace;
    Runtime rt;
    RegisterGameScenes(rt);
    busy::SetLevelFivePrefs();
    rt.LoadSceneNow("Gameplay");
    Equip(rt, trace);
    // The build-up is recorded too: customers through the door, cars into the bay's triggers.
    auto beforeFrame = [&] {
        trace.EndFrame();
        trace.frame = static_cast<int>(rt.frameCount);
        Equip(rt, trace);
    };
    busy::Moment moment = busy::Build(rt, beforeFrame);
    for (int i = 0; i < 60 * 20; ++i) {
        moment.Between();
        beforeFrame();
        rt.Step(busy::kFrame);
    }
    trace.EndFrame();
    trace.closed = true;
    Prefs::Reset();
    return trace.lines;
}

std::filesystem::path TraceFile() {
    return std::filesystem::path(__FILE__).parent_path() / "data" / "trigger_trace_busy.txt";
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Run by the test below in a process of its own: the objects' slot numbers, which order a pair's two
// sides, depend on every object the process made before, so the trace is taken as the game takes it,
// in a fresh process.
TEST(TriggerTraceTest, DISABLED_WriteTrace) {
    const char* file = std::getenv("ROADSTOP_TRACE_OUT");
    ASSERT_NE(file, nullptr);
    Debug::SetConsoleEcho(false);
    std::ofstream out(file);
    for (const std::string& line : RecordBusiestMoment())
        out << line << '\n';
    ASSERT_TRUE(out.good());
}

TEST(TriggerTraceTest, BusiestMomentCallsEveryTriggerAsRecorded) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("roadstop-trigger-trace-" + std::to_string(::getpid()));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "ROADSTOP_TRACE_OUT='" + file.string() + "' '" + self +
                                "' --gtest_also_run_disabled_tests "
                                "--gtest_filter=TriggerTraceTest.DISABLED_WriteTrace >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the tracing run failed: " << command;
    const std::vector<std::string> now = ReadLines(file);
    std::filesystem::remove(file);
    ASSERT_GT(now.size(), 100u) << "the busy moment has hardly any trigger calls: it was not built";
    if (std::getenv("ROADSTOP_RECORD_TRACE")) {
        std::ofstream out(TraceFile());
        for (const std::string& line : now)
            out << line << '\n';
        ASSERT_TRUE(out.good());
        GTEST_SKIP() << "recorded " << now.size() << " lines to " << TraceFile();
    }
    const std::vector<std::string> recorded = ReadLines(TraceFile());
    ASSERT_FALSE(recorded.empty()) << "missing " << TraceFile();
    for (std::size_t i = 0; i < std::min(now.size(), recorded.size()); ++i)
        ASSERT_EQ(now[i], recorded[i]) << "line " << i + 1 << " of the trace differs";
    EXPECT_EQ(now.size(), recorded.size());
}

}  // namespace
