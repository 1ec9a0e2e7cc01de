// The timeline player on a small scene: tracks posed along game time, the end reached by playing or by
// setting the time, a new asset replacing a running one, and cut-scene files that are damaged in part
// or whole.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/camera/CameraBrain.h"
#include "platform/render/Camera.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineAsset.h"
#include "tests/TestFolder.h"

namespace {

// Drives a PlayableDirector through whole frames of a small Runtime and checks what it leaves in
// the scene: objects shown or hidden, poses, the live shot, and the names raised by markers. The
// fixture builds the scene and binds each recorded event name to a listener, so `raised` is the
// running history that the tests compare in order. Tests on damaged files compare the captured log
// instead, which has to be cleared before the step under test. Frames are a fixed 0.02 s, so a
// moment in the timeline can be given as a number of frames.
constexpr float kDt = 0.02f;

// Four seconds: the door shown from 1 to 3, the crane moved 4 m east and turned a quarter, the shot
// flown along x, and three markers.
constexpr const char* kShow = R"({
  "name": "Show", "duration": 4,
  "tracks": [
    { "type": "activation", "object": "Door", "intervals": [[1, 3]] },
    { "type": "transform", "object": "Crane",
      "keys": [ { "time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0] },
                { "time": 4, "position": [4, 0, 0], "rotation": [0, 90, 0] } ] },
    { "type": "camera", "object": "Shot", "fieldOfView": 40,
      "keys": [ { "time": 0, "position": [0, 5, -10], "lookAt": [0, 0, 0] },
                { "time": 4, "position": [8, 5, -10], "lookAt": [8, 0, 0] } ] },
    { "type": "events", "markers": [ { "time": 0, "name": "Begin" }, { "time": 2, "name": "Middle" },
                                     { "time": 4, "name": "End" } ] }
  ]
})";

// googletest builds a new fixture for each test, so the scene, the history in `raised` and the
// frame count all start afresh.
class TimelinePlayerTest : public ::testing::Test {
protected:
    // Door, lamp and shot start hidden, so finding one active later shows that a track switched it
    // on. The eye is the main camera the brain is given, and the shot is a virtual camera on an
    // object of its own.
    void SetUp() override {
        rt.CreationBatch([&] {
            door = &rt.CreateObject("Door");
            door->SetActive(false);
            lamp = &rt.CreateObject("Lamp");
            lamp->SetActive(false);
            crane = &rt.CreateObject("Crane");
            GameObject& eye = rt.CreateObject("Eye");
            eye.AddComponent<Camera>().isMain = true;
            rt.CreateObject("Brain").AddComponent<CameraBrain>().firstPersonCamera =
                *eye.GetComponent<Camera>();
            shot = &rt.CreateObject("Shot");
            shot->AddComponent<VirtualCamera>();
            shot->SetActive(false);
            director = &rt.CreateObject("Director").AddComponent<PlayableDirector>();
        });
        // Names are bound before any Play because an events track whose marker has no listener is
        // skipped with a log line. The lambda copies `name`, as the loop variable is gone by the
        // time a marker is raised.
        for (const char* name : {"Begin", "Middle", "End", "Late"})
            director->Signal(name).AddListener([this, name] { raised.push_back(name); });
        // Drops whatever building the scene logged, since later tests count the captured lines
        // exactly.
        Debug::ClearCaptured();
    }
    // Uses EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
    // returns a value; after a failed parse the caller gets the null asset.
    static std::shared_ptr<const TimelineAsset> Asset(const char* json, const char* file = "show.json") {
        auto asset = TimelineAsset::Parse(json, file);
        EXPECT_NE(asset, nullptr);
        return asset;
    }
    // Runs whole frames up to `seconds` of playback (counted in frames, which float steps do not add up
    // to exactly).
    void RunTo(double seconds) {
        // The target is an absolute frame number and only the difference is run: after RunTo(0.5)
        // has left `played` at 25, RunTo(1.5) gives 75 and runs 50 frames. Frames run by other
        // calls are not counted here, so moments must rise and no other run may come between them.
        const long long target = std::llround(seconds / kDt);
        rt.RunFrames(target - played, kDt);
        played = target;
    }
    float CraneX() const { return crane->transform().position().x; }
    float CraneYaw() const { return crane->transform().eulerAngles().y; }
    // Gives "none" when no virtual camera is live. A CameraBrain must exist, as the result of
    // current() is used unchecked.
    std::string BrainShot() const {
        const VirtualCamera* v = CameraBrain::current()->activeCamera();
        return v ? v->gameObject().name : "none";
    }

    // Before the runtime, which outlives it.
    std::vector<std::string> raised;
    // Members are destroyed in reverse order, so the runtime goes first and `raised` is still
    // there for listeners that write to it. The pointers below refer to objects created through
    // this runtime.
    Runtime rt;
    GameObject* door = nullptr;
    GameObject* lamp = nullptr;
    GameObject* crane = nullptr;
    GameObject* shot = nullptr;
    PlayableDirector* director = nullptr;
    long long played = 0;
};

TEST_F(TimelinePlayerTest, TracksFollowGameTimeAndTheEndHidesWhatTheyShowed) {
    // This frame runs before Play, so it adds nothing to the playback time or to `played`.
    rt.Step(kDt);
    director->Play(Asset(kShow));
    EXPECT_TRUE(director->playing());
    EXPECT_EQ(raised, std::vector<std::string>{"Begin"}) << "a marker at 0 is raised as playback starts";
    EXPECT_TRUE(shot->activeSelf()) << "the shot is live from the start";
    EXPECT_FLOAT_EQ(shot->GetComponent<VirtualCamera>()->fieldOfView, 40.0f);

    struct Moment {
        double at;
        bool door;
        float craneX, craneYaw, shotX;
        std::vector<std::string> raised;
    };
    // Expected values follow from the straight lines between the keys of kShow: at 2.5 s the crane
    // is at 4 * 2.5 / 4 = 2.5 m and 90 * 2.5 / 4 = 56.25 degrees, and the shot at 8 * 2.5 / 4 = 5
    // m. The shot's position and its lookAt point move along x together, so its direction stays
    // (0, -5, 10) throughout.
    const Moment moments[] = {
        {0.5, false, 0.5f, 11.25f, 1.0f, {"Begin"}},
        {1.5, true, 1.5f, 33.75f, 3.0f, {"Begin"}},
        {2.5, true, 2.5f, 56.25f, 5.0f, {"Begin", "Middle"}},
        {3.5, false, 3.5f, 78.75f, 7.0f, {"Begin", "Middle"}},
    };
    for (const Moment& m : moments) {
        RunTo(m.at);
        SCOPED_TRACE(m.at);
        EXPECT_NEAR(static_cast<double>(director->time), m.at, 1e-3);
        EXPECT_EQ(door->activeSelf(), m.door);
        EXPECT_NEAR(CraneX(), m.craneX, 0.02f);
        // One frame turns the crane by 0.45 degrees, so this tolerance fails a pose that is a
        // whole frame off.
        EXPECT_NEAR(CraneYaw(), m.craneYaw, 0.3f);
        EXPECT_NEAR(shot->transform().position().x, m.shotX, 0.04f);
        // Looking at the point below it along the way.
        EXPECT_NEAR(glm::dot(shot->transform().forward(), glm::normalize(glm::vec3(0, -5, 10))), 1.0f, 1e-4f);
        EXPECT_EQ(raised, m.raised);
        EXPECT_EQ(BrainShot(), "Shot");
    }

    // Half the time scale, half the pace.
    Time::SetTimeScale(0.5f);
    // 25 frames of 0.02 s at half scale should move the timeline by 0.25 s, from 3.5 to 3.75.
    const double before = director->time;
    rt.RunFrames(25, kDt);
    EXPECT_NEAR(static_cast<double>(director->time) - before, 25 * kDt * 0.5, 1e-3);
    Time::SetTimeScale(1.0f);

    // Another second from 3.75 would reach 4.75, past the end. The time must then be exactly the
    // duration, with the crane left in its last pose and only the shown objects hidden.
    rt.RunGameSeconds(1.0, kDt);
    EXPECT_FALSE(director->playing());
    EXPECT_DOUBLE_EQ(director->time, 4.0);
    EXPECT_FALSE(shot->activeSelf()) << "the shot is hidden at the end, so the brain goes back to the eye";
    EXPECT_EQ(BrainShot(), "none");
    EXPECT_FLOAT_EQ(CraneX(), 4.0f);
    EXPECT_EQ(raised, (std::vector<std::string>{"Begin", "Middle", "End"}));
    rt.RunGameSeconds(1.0, kDt);
    EXPECT_EQ(raised.size(), 3u) << "each marker once";
}

TEST_F(TimelinePlayerTest, SettingTheTimeToTheEndFinishesAtOnceAsANormalEndWould) {
    director->Play(Asset(kShow));
    rt.RunGameSeconds(1.5, kDt);
    ASSERT_TRUE(door->activeSelf());

    // No frame runs between this assignment and the checks, so setting the time must itself pose
    // the tracks, raise the markers from 1.5 s on (Middle, then End) and finish playback.
    director->time = director->duration();
    EXPECT_FALSE(director->playing());
    EXPECT_FALSE(door->activeSelf());
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_FLOAT_EQ(CraneX(), 4.0f);
    EXPECT_NEAR(CraneYaw(), 90.0f, 0.01f);
    EXPECT_EQ(raised, (std::vector<std::string>{"Begin", "Middle", "End"}));
    rt.RunGameSeconds(0.5, kDt);
    EXPECT_EQ(raised.size(), 3u);

    // Sent back while playing, the markers ahead are raised again as it passes them.
    director->Play();
    // Play without an asset starts the finished one over, raising Begin again and Middle at 2 s.
    // Going back from 2.5 to 1.0 raises nothing; the next 1.5 s pass 2 s once more, which gives
    // the last Middle. Begin at 0 lies behind and stays silent.
    rt.RunGameSeconds(2.5, kDt);
    director->time = 1.0;
    EXPECT_TRUE(door->activeSelf());
    EXPECT_NEAR(CraneX(), 1.0f, 1e-4f);
    rt.RunGameSeconds(1.5, kDt);
    EXPECT_EQ(raised, (std::vector<std::string>{"Begin", "Middle", "End", "Begin", "Middle", "Middle"}));

    // Stopped, it only moves the time that Evaluate poses at.
    director->Stop();
    // 2.0 is inside the door's interval and exactly on the Middle marker, so the checks show that
    // neither the assignment nor Evaluate raises it.
    director->time = 2.0;
    EXPECT_FALSE(door->activeSelf());
    director->Evaluate();
    EXPECT_TRUE(door->activeSelf());
    EXPECT_NEAR(CraneX(), 2.0f, 1e-4f);
    EXPECT_EQ(raised.size(), 6u) << "no markers while stopped";
}

TEST_F(TimelinePlayerTest, ANewAssetReplacesTheRunningOneAndStartsFromTheBeginning) {
    const auto first = Asset(kShow);
    const auto second = Asset(R"({ "name": "Lamp", "duration": 2, "tracks": [
        { "type": "activation", "object": "Lamp", "intervals": [[0, 2]] },
        { "type": "events", "markers": [ { "time": 1.9, "name": "Late" } ] } ] })");
    director->Play(first);
    rt.RunGameSeconds(1.5, kDt);
    ASSERT_TRUE(door->activeSelf());
    ASSERT_TRUE(shot->activeSelf());

    // The swap happens mid-playback at 1.5 s, with door and shot both on. Their hiding and the
    // lamp's showing are checked before another frame runs.
    director->Play(second);
    EXPECT_TRUE(director->playing());
    EXPECT_DOUBLE_EQ(director->time, 0.0);
    EXPECT_DOUBLE_EQ(director->duration(), 2.0);
    EXPECT_FALSE(door->activeSelf()) << "the replaced cut-scene's objects are hidden";
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_TRUE(lamp->activeSelf());
    // Taken after the swap: the crane stays where the first cut-scene left it instead of going
    // back to its start. The 2.5 s that follow cover the second asset's whole 2 s, and would have
    // carried the first past its Middle marker.
    const float craneX = CraneX();
    rt.RunGameSeconds(2.5, kDt);
    EXPECT_FLOAT_EQ(CraneX(), craneX) << "nothing of the first one plays on";
    EXPECT_EQ(raised, (std::vector<std::string>{"Begin", "Late"}));
    EXPECT_FALSE(lamp->activeSelf());

    // The same asset again restarts it.
    director->Play(first);
    // At 2.5 s the door is on and Middle has been raised; restarting must hide the door again, as
    // its interval begins at 1, and raise Begin anew.
    rt.RunGameSeconds(2.5, kDt);
    director->Play(first);
    EXPECT_DOUBLE_EQ(director->time, 0.0);
    EXPECT_FALSE(door->activeSelf());
    EXPECT_EQ(raised, (std::vector<std::string>{"Begin", "Late", "Begin", "Middle", "Begin"}));
}

// A marker's listener may start the next cut-scene; the one it ended stops there.
TEST_F(TimelinePlayerTest, AnEndMarkerMayChainTheNextCutScene) {
    // Both markers sit at the same time, so they are raised in file order and Chain comes before
    // End.
    const auto first = Asset(R"({ "name": "A", "duration": 1, "tracks": [
        { "type": "events", "markers": [ { "time": 1, "name": "Chain" }, { "time": 1, "name": "End" } ] } ] })");
    const auto second = Asset(R"({ "name": "B", "duration": 1, "tracks": [
        { "type": "activation", "object": "Lamp", "intervals": [[0, 1]] } ] })");
    // Play runs here from inside the assignment of the time below, while the first asset is still
    // finishing. The rest of that finish must not stop the second asset or hide its lamp.
    director->Signal("Chain").AddListener([&] { director->Play(second); });
    director->Play(first);
    director->time = 1.0;
    EXPECT_TRUE(director->playing());
    EXPECT_EQ(director->playableAsset, second);
    EXPECT_TRUE(lamp->activeSelf());
    // Chain is not among the names the fixture records, but End is, so an empty history means End
    // was held back.
    EXPECT_TRUE(raised.empty()) << "the first one's later markers are not raised once it was replaced";
}

// `what` labels the case in a failure and `track` is raw JSON put in as tracks[1]; it need not be
// an object, as the case with 42 shows.
struct BadTrack {
    const char* what;
    const char* track;
    const char* line;  // part of the one log line
};

class TimelineFileTest : public TimelinePlayerTest, public ::testing::WithParamInterface<BadTrack> {};

// Each case spoils the second of three tracks; the other two still play.
TEST_P(TimelineFileTest, ASpoiltTrackIsLoggedOnceAndSkipped) {
    // The good tracks show their effect at time 0: the door's interval starts there, and the
    // crane's single key at 4 s holds its position before that time too.
    const BadTrack& c = GetParam();
    const std::string json = std::string(R"({ "name": "Show", "duration": 4, "tracks": [
        { "type": "activation", "object": "Door", "intervals": [[0, 4]] },)") +
                             c.track + R"(,
        { "type": "transform", "object": "Crane", "keys": [ { "time": 4, "position": [4, 0, 0] } ] } ] })";
    const auto asset = TimelineAsset::Parse(json, "cutscenes/show.json");
    ASSERT_NE(asset, nullptr);
    director->Play(asset);
    // Read after both Parse and Play, so a fault found in the file and one found only against the
    // scene are held to the same count; reporting one in both places would give two lines and
    // fail.
    const std::vector<std::string> log = Debug::Captured();
    ASSERT_EQ(log.size(), 1u) << c.what;
    EXPECT_NE(log[0].find("cutscenes/show.json: tracks[1]"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(c.line), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("the track is skipped"), std::string::npos) << log[0];
    EXPECT_TRUE(door->activeSelf());
    EXPECT_FLOAT_EQ(CraneX(), 4.0f);
    EXPECT_FALSE(lamp->activeSelf());
    // Runs past the duration of 4 s, so a spoilt track that was kept after all would have had time
    // to raise its marker.
    rt.RunGameSeconds(4.5, kDt);
    EXPECT_TRUE(raised.empty());
}

// Expected pieces that start with a bracket also pin the track's type and object name in the
// message. The value 42 has neither, so its fault follows tracks[1] directly. An unknown field
// spoils a track even when its proper fields are valid.
INSTANTIATE_TEST_SUITE_P(
    Faults, TimelineFileTest,
    ::testing::Values(
        BadTrack{"an unknown object", R"({ "type": "activation", "object": "Gate", "intervals": [[0, 1]] })",
                 R"((activation "Gate"): no object named "Gate" in the scene)"},
        BadTrack{"a camera object without a camera",
                 R"({ "type": "camera", "object": "Lamp", "keys": [ { "time": 0, "position": [0, 1, 0],
                      "lookAt": [0, 0, 1] } ] })",
                 R"("Lamp" has no VirtualCamera)"},
        BadTrack{"a marker nobody listens to",
                 R"({ "type": "events", "markers": [ { "time": 1, "name": "Bell" } ] })",
                 R"(no event named "Bell" is bound in the scene)"},
        BadTrack{"keys out of order", R"({ "type": "transform", "object": "Lamp", "keys": [
                      { "time": 2, "position": [0, 0, 0] }, { "time": 1, "position": [1, 0, 0] } ] })",
                 R"((transform "Lamp"): keys[1].time: keys must come in rising order of time)"},
        BadTrack{"a key after the end", R"({ "type": "transform", "object": "Lamp", "keys": [
                      { "time": 5, "position": [0, 0, 0] } ] })",
                 "keys[0].time: expected a time from 0 to the duration 4"},
        BadTrack{"keys setting different values", R"({ "type": "transform", "object": "Lamp", "keys": [
                      { "time": 0, "position": [0, 0, 0] }, { "time": 1, "rotation": [0, 0, 0] } ] })",
                 "keys[1]: every key of a track sets the same values as its first key"},
        BadTrack{"an empty interval", R"({ "type": "activation", "object": "Lamp", "intervals": [[2, 2]] })",
                 "intervals[0]: the end must come after the start"},
        BadTrack{"a misspelt field", R"({ "type": "activation", "object": "Lamp", "intervals": [[0, 1]],
                      "interval": 3 })",
                 R"((activation "Lamp"): interval: unknown field)"},
        BadTrack{"an unknown type", R"({ "type": "sound", "object": "Lamp" })",
                 R"(tracks[1] (sound "Lamp"): type: "sound" is not one of)"},
        BadTrack{"a camera key with neither aim", R"({ "type": "camera", "object": "Shot", "keys": [
                      { "time": 0, "position": [0, 1, 0] } ] })",
                 R"(keys[0]: expected either "lookAt" or "rotation")"},
        BadTrack{"not an object", "42", "tracks[1]: expected an object; the track"}));

// Needs no runtime, since loading a file does not touch a scene.
TEST(TimelineFile, AFileThatCannotBeUsedGivesOneLineAndNoAsset) {
    TestFolder folder;
    const auto path = folder.path() / "cut.json";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Load opens the file.
    auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* line;
    };
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(path); },
         "cut.json: the cut-scene cannot be read (No such file"},
        {"a folder", [&] { std::filesystem::create_directory(path); },
         "cut.json: the cut-scene cannot be read"},
        {"too large",
         [&] {
             std::filesystem::remove(path);
             write("{}");
             // Grows the file to one byte above the limit without writing that much from the test.
             // The expected text names the size, which tells this refusal apart from a parse
             // error.
             std::filesystem::resize_file(path, Storage::kMaxFileBytes + 1);
         },
         "cut.json: the cut-scene cannot be read (larger than"},
        {"not JSON", [&] { write(R"({ "name": "Cut", "duration": 4, "tracks": [)"); },
         "cut.json: the cut-scene is not valid JSON"},
        {"no duration", [&] { write(R"({ "name": "Cut", "tracks": [] })"); }, "cut.json: duration: missing"},
        {"a zero duration", [&] { write(R"({ "name": "Cut", "duration": 0, "tracks": [] })"); },
         "cut.json: duration: expected a number above 0"},
        {"tracks not a list", [&] { write(R"({ "name": "Cut", "duration": 1, "tracks": {} })"); },
         "cut.json: tracks: expected a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // The folder case leaves a directory at the path, which a later write could not open as a
        // file; remove_all takes either kind.
        std::filesystem::remove_all(path, ec);
        c.make();
        // Cleared after the case is set up, so the single line counted below comes from Load.
        Debug::ClearCaptured();
        EXPECT_EQ(TimelineAsset::Load(path), nullptr);
        const std::vector<std::string> log = Debug::Captured();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.line), std::string::npos) << log[0];
    }
}

// Loads each file on its own with no scene, so object and event names are not matched to anything
// here.
TEST(TimelineFile, TheShippedCutScenesAreWhole) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(ROADSTOP_ASSETS_DIR) / "cutscenes")) {
        SCOPED_TRACE(entry.path().string());
        Debug::ClearCaptured();
        const auto asset = TimelineAsset::Load(entry.path());
        ASSERT_NE(asset, nullptr);
        // A non-null asset is not enough, as a file with a spoilt track still loads; the skipped
        // track shows only in the log.
        EXPECT_TRUE(Debug::Captured().empty());
        EXPECT_FALSE(asset->tracks.empty());
    }
}

}  // namespace
