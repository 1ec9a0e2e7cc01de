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

TEST(TriggerTraceTest, BusiestMomentCallsEveryTriggerAsRecorded) {
    Debug::SetConsoleEcho(false);
    const std::vector<std::string> now = RecordBusiestMoment();
    ASSERT_GT(now.size(), 100u) << "the busy moment has hardly any trigger calls: it was not built";
    if (std::getenv("ROADSTOP_RECORD_TRACE")) {
        std::ofstream out(TraceFile());
        for (const std::string& line : now)
            out << line << '\n';
        ASSERT_TRUE(out.good());
        GTEST_SKIP() << "recorded " << now.size() << " lines to " << TraceFile();
    }
    std::ifstream in(TraceFile());
    ASSERT_TRUE(in.good()) << "missing " << TraceFile();
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);)
        recorded.push_back(line);
    for (std::size_t i = 0; i < std::min(now.size(), recorded.size()); ++i)
        ASSERT_EQ(now[i], recorded[i]) << "line " << i + 1 << " of the trace differs";
    EXPECT_EQ(now.size(), recorded.size());
}

}  // namespace
