// The animation files: the game's own load and hold what the behaviours play by name, and a broken
// file is refused with its file and field named.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Runtime.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/Avatar.h"

namespace {

// The first test loads each entry directly in this folder without looking at its extension, so
// anything there that is not an animation file makes it fail.
const std::filesystem::path kAnimations = std::filesystem::path(ROADSTOP_ASSETS_DIR) / "animations";

// Loads the whole folder first, then checks the names that code passes as strings, which no
// compiler would catch after a rename in a file.
TEST(AnimationFiles, EveryFileLoadsAndHasTheStatesItsBehavioursPlay) {
    Runtime rt;
    auto& system = rt.Get<AnimatorSystem>();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kAnimations)) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_NO_THROW(system.Load(entry.path()));
        ++files;
    }
    // Keeps an almost empty folder from passing the loop above; the four files are those named in
    // the table below.
    EXPECT_GE(files, 4);
    // Compares the returned pointers, not the contents: two spellings of one path must give the
    // same shared controller.
    EXPECT_EQ(system.Load(kAnimations / "customer.json"), system.Load(kAnimations / "./customer.json"))
        << "read once";

    struct Expect {
        const char* file;
        std::vector<const char*> states;
    };
    // A state that is renamed or added for a behaviour has to be entered here too; StateIndex
    // gives a negative number for a name it does not find.
    for (const Expect& e :
         {Expect{"customer.json", {"Locomotion", "Thank", "Angry", "Insult", "Talk", "Wave"}},
          Expect{"fuel_flap.json", {"open tank"}}, Expect{"nozzle.json", {"none"}},
          Expect{"solar_panel.json", {"SolarPanelFlip", "SolarPanelFlipBack"}}}) {
        const auto c = system.Load(kAnimations / e.file);
        for (const char* s : e.states)
            EXPECT_GE(c->StateIndex(s), 0) << e.file << " has no state " << s;
    }

    const auto customer = system.Load(kAnimations / "customer.json");
    EXPECT_GE(customer->ParameterIndex("Move"), 0);
    const AnimationClip& walk = customer->clips[customer->ClipIndex("Walk")];
    // The animator tests count on this speed, for instance 0.024 per 0.02 s frame, so a change to
    // the walk has to be made there as well.
    EXPECT_NEAR(walk.rootVelocity.z, 1.2f, 1e-6f);
    EXPECT_TRUE(walk.loop);
    // Every joint a customer clip moves is one the people's skeleton has.
    for (const AnimatorBinding& b : customer->bindings)
        EXPECT_NE(std::find_if(kHumanoidJoints.begin(), kHumanoidJoints.end(),
                               [&](const char* j) { return b.path == j; }),
                  kHumanoidJoints.end())
            << b.path;
    // The gestures end back in walking or standing.
    for (const char* gesture : {"Thank", "Angry", "Insult", "Talk", "Wave"}) {
        // States refer to each other and to clips by index, so next is compared with an index and
        // motions[0].clip is looked up in clips.
        const AnimatorStateData& s = customer->states[customer->StateIndex(gesture)];
        EXPECT_EQ(s.next, customer->StateIndex("Locomotion")) << gesture;
        // The way back to Locomotion starts when the clip ends, and a looping clip would have no
        // such end.
        EXPECT_FALSE(customer->clips[s.motions[0].clip].loop) << gesture;
    }
}

// Each text has a mistake, and the message must lead to it by file name and field path, with list
// positions counted from 0.
TEST(AnimationFiles, MistakesAreRefusedNamingTheFileAndTheField) {
    // A valid clips member to append to a case, so that what is wrong lies in its states.
    const std::string clip =
        R"("clips": { "Walk": { "length": 1, "tracks": [ { "path": "Hips", "rotation": [[0, 1, 2, 3]] } ] } })";
    struct Case {
        std::string text;
        std::string message;
    };
    // Some rows also fix the order of checks: the one with blend "Speed" has an empty motions list
    // too, yet the blend must be reported. In the row with key times 0.5 and 0.2 the path ends in
    // rotation[1][0], the second key's time, because that is the one out of order.
    const Case cases[] = {
        {"{ \"states\": [", "walk.json: not valid JSON"},
        {"[]", "walk.json: (top level): expected an object"},
        {R"({ "states": [ { "name": "Walk", "clip": "Walk" } ] })", "walk.json: clips: missing"},
        {R"({ "states": [ { "name": "Walk", "clip": "Run" } ], )" + clip + "}",
         "walk.json: states[0].clip: no clip named \"Run\""},
        {R"({ "states": [ { "name": "Walk", "clip": "Walk", "next": "Idle" } ], )" + clip + "}",
         "walk.json: states[0].next: no state named \"Idle\""},
        {R"({ "states": [ { "name": "Walk", "clip": "Walk", "fade": "short" } ], )" + clip + "}",
         "walk.json: states[0].fade: expected a number"},
        {R"({ "states": [ { "name": "Walk", "blend": "Move", "motions": [] } ], "parameters": { "Move": 0 }, )" +
             clip + "}",
         "walk.json: states[0].motions: expected at least one motion"},
        {R"({ "states": [ { "name": "Walk", "blend": "Speed", "motions": [] } ], )" + clip + "}",
         "walk.json: states[0].blend: no parameter named \"Speed\""},
        {R"({ "states": [ { "name": "Walk", "clip": "Walk", "loops": true } ], )" + clip + "}",
         "walk.json: states[0].loops: unknown field"},
        {R"({ "states": [ { "name": "W", "clip": "Walk" } ], "clips": { "Walk": { "length": 1, "tracks": [ { "path": "Hips", "rotation": [[0.5, 0, 0, 0], [0.2, 1, 1, 1]] } ] } } })",
         "walk.json: clips.Walk.tracks[0].rotation[1][0]: keys must come in rising order of time"},
        {R"({ "states": [ { "name": "W", "clip": "Walk" } ], "clips": { "Walk": { "length": 1, "tracks": [ { "path": "Hips", "rotation": [[2, 0, 0, 0]] } ] } } })",
         "walk.json: clips.Walk.tracks[0].rotation[0][0]: after the clip's length 1"},
        {R"({ "states": [ { "name": "W", "clip": "Walk" } ], "clips": { "Walk": { "length": 1, "tracks": [ { "path": "Hips", "rotation": [[0, 0, 0]] } ] } } })",
         "walk.json: clips.Walk.tracks[0].rotation[0]: expected [time, x, y, z]"},
        {R"({ "states": [ { "name": "W", "clip": "Walk" } ], "clips": { "Walk": { "length": 0, "tracks": [] } } })",
         "walk.json: clips.Walk.length: expected a number above 0"},
        {R"({ "states": [ { "name": "W", "clip": "Walk" } ], "clips": { "Walk": { "length": 1, "events": [ { "time": 0.5 } ] } } })",
         "walk.json: clips.Walk.events[0].name: missing"},
        {R"({ "states": [ { "name": "W", "clip": "Walk" }, { "name": "W", "clip": "Walk" } ], )" + clip + "}",
         "walk.json: states[1].name: \"W\" is named twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            AnimatorController::Parse(c.text, "walk.json");
            // Reached only when Parse returned without throwing, which means it took a text it
            // should have refused.
            ADD_FAILURE() << "accepted";
        } catch (const AnimationDataError& e) {
            // rfind with position 0 can match only at the start, so the message must begin with
            // the expected text but may go on with more detail.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    Runtime rt;
    // A file that cannot be found is reported with the same exception type as a malformed one, so
    // callers need to catch only that.
    EXPECT_THROW(rt.Get<AnimatorSystem>().Load(kAnimations / "no_such_file.json"), AnimationDataError);
}

}  // namespace
