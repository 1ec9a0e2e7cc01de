// The scenario runner's pointer, counts, distances and log counts, played against a small board of
// HUD controls over a few world objects.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"

namespace {

// Says what the game's pointer did, as behaviours read it.
class PointerLog : public Behaviour {
public:
    // Leaves one line in the log for each load of the board, which lets a scenario count loads: 1
    // after start, 2 after a restart.
    void Awake() override { Debug::Log("board ready"); }
    // Reads the pointer once a frame and logs the frames where it goes down or comes up; the
    // frames between are only counted. The expected log texts in the tests depend on this exact
    // wording.
    void Update() override {
        const glm::vec2 p = Input::mousePosition();
        // Tells where the press began, not where the pointer is now: a press on Crate released
        // over TapButton still logs "in the world" when it comes up.
        const char* where = Input::pointerStartedOverUI() ? "on the UI" : "in the world";
        if (Input::GetMouseButtonDown(0)) {
            Debug::Log(fmt::format("down at {:.0f} {:.0f} {}", p.x, p.y, where));
            // Cleared before the count below, so the frame of the press is itself counted as 1.
            // Clearing it after the count would make a tap read "after 0 frames".
            held = 0;
        }
        // The frame of the release adds nothing. A tap therefore gives 1, and a press followed by
        // a 30-frame drag gives 1 + 30 = 31.
        if (Input::GetMouseButton(0)) ++held;
        if (Input::GetMouseButtonUp(0))
            Debug::Log(fmt::format("up at {:.0f} {:.0f} {} after {} frames", p.x, p.y, where, held));
    }
    int held = 0;
};

// Adds one to a saved counter, taking an absent key as 0. A key whose button was not pressed stays
// absent, which is what "expect prefs under none" checks.
void Count(const char* key) {
    Prefs::SetInt(key, Prefs::GetInt(key, 0) + 1);
}

// Places a rectangle by its middle, as an offset from the parent's middle with y pointing up,
// while size is the full width and height. On the canvas {-400, 0} is pixel 960 - 400 = 560 across
// and 540 down; Volume's y of -300 is 540 + 300 = 840 down.
UIRect& Element(Scene& s, const std::string& name, Transform* parent, glm::vec2 at, glm::vec2 size) {
    UIRect& rect = s.CreateObject(name, parent).AddComponent<UIRect>();
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return rect;
}

// Puts an Image and a Button on the same object, and returns the Button so that the caller can add
// a listener or reach the object to hide it.
Button& ButtonAt(Scene& s, const std::string& name, Transform* parent, glm::vec2 at, glm::vec2 size) {
    UIRect& rect = Element(s, name, parent, at, size);
    rect.gameObject().AddComponent<Image>();
    return rect.gameObject().AddComponent<Button>();
}

// Takes its name from the scene's running number, so the order of calls decides which litter is
// "Litter 1". The tag is what "expect count tag:litter" looks for.
GameObject& Litter(Scene& s, glm::vec3 at) {
    GameObject& litter = s.CreateObject(s.NextSpawnName("Litter"));
    litter.tag = "litter";
    litter.transform().SetPosition(at);
    return litter;
}

// On a 1920 x 1080 screen at canvas scale 1 (the headless screen), in pixels from the top-left:
//   TapButton 460..660 x 490..590 with TapIcon (an Image) in its middle; Shield (an Image) over
//   UnderButton round 1360 540; Volume (a slider) 740..1180 x 820..860; HiddenButton hidden.
// The main camera at (0, 1, 0) looks along +z: Crate straight ahead (the screen's middle, where no
// HUD is), Behind behind it, Side far off to the right. Litter 1 and 2 are shown, Litter 3 hidden.
void BuildBoard(Scene& s) {
    GameObject& canvasObject = s.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    Transform* canvas = &canvasObject.transform();
    Button& tap = ButtonAt(s, "TapButton", canvas, {-400, 0}, {200, 100});
    tap.onClick.AddListener([] { Count("taps"); });
    // A child of the button, centred on it, so a pointer aimed at TapButton's middle lands on the
    // icon first. The tap test thus also checks that a press on a child reaches the button above
    // it.
    Element(s, "TapIcon", &tap.transform(), {0, 0}, {40, 40}).gameObject().AddComponent<Image>();
    ButtonAt(s, "UnderButton", canvas, {400, 0}, {200, 100}).onClick.AddListener([] { Count("under"); });
    // Shares UnderButton's centre and is larger, 1210..1510 x 440..640 against 1260..1460 x
    // 490..590, so no part of the button is left uncovered. It is created after the button; keep
    // that order, as the test needs the panel to take the tap.
    Element(s, "Shield", canvas, {400, 0}, {300, 200}).gameObject().AddComponent<Image>();
    // Saves the value as a rounded percentage: a press in the middle gives 0.5 and stores 50, the
    // right end gives 1 and stores 100.
    Slider& volume = Element(s, "Volume", canvas, {0, -300}, {440, 40}).gameObject().AddComponent<Slider>();
    volume.onValueChanged.AddListener(
        [](float v) { Prefs::SetInt("volume", static_cast<int>(std::lround(v * 100.0f))); });
    ButtonAt(s, "HiddenButton", canvas, {0, 300}, {100, 100}).gameObject().SetActive(false);
    // Looks up the active scene when pressed instead of capturing s. The new litter is 0.2 from
    // Crate, inside the 0.25 that the test allows.
    ButtonAt(s, "SpawnButton", canvas, {800, 400}, {100, 100}).onClick.AddListener([] {
        Scene& scene = Runtime::Current().activeScene();
        Litter(scene, {0.2f, 1.0f, 5.0f});
    });

    GameObject& eye = s.CreateObject("Eye");
    eye.transform().SetPosition({0, 1, 0});
    eye.AddComponent<Camera>().isMain = true;
    // At the camera's own height and straight ahead, so it projects to 960 540, a spot free of HUD
    // controls. A press aimed at it counts as one on the world.
    s.CreateObject("Crate").transform().SetPosition({0, 1, 5});
    s.CreateObject("Behind").transform().SetPosition({0, 1, -5});
    // Ten times as far to the side as it is ahead, which projects to 5.37 of the screen's width,
    // well past the right edge at 1.
    s.CreateObject("Side").transform().SetPosition({50, 1, 5});
    // Exactly 1 from Crate, so "near 1" checks that the limit itself is accepted and "near 0.5"
    // fails with a round number.
    Litter(s, {1, 1, 5});
    Litter(s, {-1, 1, 5});
    // Hidden, yet it uses up number 3: counts of shown litter give 2, and the next one spawned is
    // "Litter 4".
    Litter(s, {0, 1, 8}).SetActive(false);
    s.CreateObject("Board").AddComponent<PointerLog>();
}

// Plays scenario texts against the board and clears the shared preferences after each test, so
// that counters such as "taps" do not carry over.
class BoardScenario : public ::testing::Test {
protected:
    // Serves as the name at the front of failure messages, as in "board.scn:2:". The scenario
    // itself is passed to Run as text.
    void SetUp() override { options_.fileName = "board.scn"; }
    void TearDown() override { Prefs::Reset(); }

    ScenarioResult Run(std::string_view text) {
        return RunScenario(text, options_, [](Runtime& rt) { rt.RegisterScene("Board", BuildBoard); });
    }

    ScenarioOptions options_;
};

// Points given as numbers are fractions of the screen measured from the top left: 0.7083333 x 1920
// = 1360 is Shield's middle, and 0.7777778 x 1080 = 840 is Volume's height. The last drag goes to
// x = 1, pixel 1920, far beyond the slider's end at 1180, and the value stops at 100.
TEST_F(BoardScenario, ThePointerPressesDragsAndLetsGoAsAFingerDoes) {
    const ScenarioResult result = Run(R"(start Board
frames 1
# A tap on a button (here on the icon inside it) presses it; the game sees one press on the UI.
pointer tap TapButton
expect prefs taps 1
expect log "down at 560 540 on the UI"
expect log "up at 560 540 on the UI after 1 frames"
# A panel over a button takes the tap.
pointer tap 0.7083333 0.5
expect prefs under none
expect log "down at 1360 540 on the UI"
# A press on the world, dragged onto the button over half a second (30 frames), presses nothing.
pointer press Crate
expect log "down at 960 540 in the world"
pointer drag 0.5 TapButton
pointer release
expect log "up at 560 540 in the world after 31 frames"
expect prefs taps 1
# Sliding off the button before letting go cancels; sliding back onto it does not.
pointer press TapButton
pointer drag 0.1 0.5 0.1
pointer release
expect prefs taps 1
pointer press TapButton
pointer drag 0.2 0.5 0.1 TapButton
pointer release
expect prefs taps 2
# A slider follows the pointer from the press on, and stops at its ends.
pointer press Volume
expect prefs volume 50
pointer drag 0.2 1 0.7777778
expect prefs volume 100
pointer release
)");
    // Comparing the number of expectations as well as the pass shows that none was skipped; adding
    // or removing an expect line means changing it.
    EXPECT_EQ(result.message, "scenario passed: 12 expectations");
}

// The first line runs before start, so it also shows that no log line is left from an earlier run.
// The log does outlive a restart, hence the count of 2. Quoted text must match a whole line while
// ~ matches a part, so "Litter" finds 0. Finally, click presses a button without moving the
// pointer, so PointerLog reports nothing.
TEST_F(BoardScenario, SpawnedObjectsAreNamedInOrderAndCountedWhileShown) {
    const ScenarioResult result = Run(R"(expect no log "board ready"
start Board
frames 1
expect count tag:litter 2
expect count "Litter 1" 1
expect count "Litter 3" 0
expect near "Litter 1" Crate 1
click SpawnButton
expect count tag:litter 3
expect near "Litter 4" Crate 0.25
expect log count "board ready" 1
# A new load numbers from 1 again: the board's own three, then the next spawn is Litter 4 again.
restart
expect count "Litter 4" 0
click SpawnButton
expect count "Litter 4" 1
expect log count "board ready" 2
expect log count ~"board" 2
expect no log ~"down at"
expect log count "Litter" 0
)");
    EXPECT_EQ(result.message, "scenario passed: 14 expectations");
}

// Each case is a short scenario that must stop with exit code 1 and exactly the given message.
TEST_F(BoardScenario, EachFailureSaysWhatWasExpectedAndSeen) {
    struct Case {
        std::string scenario;
        std::string message;
    };
    const std::vector<Case> cases = {
        // the pointer in the wrong state, or aimed where no finger can go
        {"start Board\npointer release",
         "board.scn:2: pointer release: a pressed pointer, saw it is not pressed (pointer press first)"},
        {"start Board\npointer drag 1 Crate",
         "board.scn:2: pointer drag 1: a pressed pointer, saw it is not pressed (pointer press first)"},
        {"start Board\npointer press Crate\npointer tap Crate",
         "board.scn:3: pointer tap Crate: a released pointer, saw it is pressed (pointer release first)"},
        {"start Board\npointer press Behind",
         "board.scn:2: pointer press Behind: Behind on the screen, saw Behind is behind the camera"},
        {"start Board\npointer press Side",
         "board.scn:2: pointer press Side: Side on the screen, saw Side is off the screen at 5.37 0.5"},
        {"start Board\npointer press HiddenButton",
         "board.scn:2: pointer press HiddenButton: HiddenButton on the screen, saw Canvas/HiddenButton is "
         "hidden"},
        {"start Board\npointer press Nothing",
         "board.scn:2: pointer press Nothing: Nothing on the screen, saw no object named Nothing"},
        // lines that are not pointer commands
        {"start Board\npointer press 0.5",
         "board.scn:2: pointer press needs a point X Y (two numbers from 0 to 1) or an object name, got "
         "'0.5'"},
        {"start Board\npointer press 1.5 0.5",
         "board.scn:2: pointer press needs a point X Y (two numbers from 0 to 1) or an object name, got "
         "'1.5'"},
        {"start Board\npointer press", "board.scn:2: usage: pointer press X Y|NAME (got 0 arguments)"},
        {"start Board\npointer tap Crate Eye", "board.scn:2: usage: pointer tap X Y|NAME (got 2 arguments)"},
        {"start Board\npointer drag 0.5",
         "board.scn:2: usage: pointer drag SECONDS X Y|NAME ... (got 1 argument)"},
        {"start Board\npointer drag 0 Crate",
         "board.scn:2: pointer drag needs a number of seconds above 0, at most 3600, got '0'"},
        {"start Board\npointer release now", "board.scn:2: usage: pointer release (got 1 argument)"},
        {"start Board\npointer fly",
         "board.scn:2: unknown pointer 'fly' (one of: press, drag, release, tap)"},
        {"pointer tap Crate", "board.scn:1: pointer tap needs a started game: put start SCENE before it"},
        // counts, distances and log lines that do not hold
        {"start Board\nexpect count tag:litter 3", "board.scn:2: count tag:litter 3, saw 2"},
        {"start Board\nexpect count \"Litter 3\" 1", "board.scn:2: count Litter 3 1, saw 0"},
        {"start Board\nexpect count tag: 1",
         "board.scn:2: expect count needs an object name or tag:TAG, got 'tag:'"},
        {"start Board\nexpect count Crate -1",
         "board.scn:2: expect count needs a whole number of objects (0 or more), got '-1'"},
        {"start Board\nexpect near \"Litter 1\" Crate 0.5",
         "board.scn:2: Litter 1 near Crate within 0.5, saw 1 apart"},
        {"start Board\nexpect near Crate Nothing 1",
         "board.scn:2: Crate near Nothing within 1, saw no object named Nothing"},
        {"start Board\nexpect near Crate Eye far",
         "board.scn:2: expect near needs a distance (0 or more), got 'far'"},
        {"start Board\nexpect no log \"board ready\"",
         "board.scn:2: no log line \"board ready\", saw \"board ready\" (logged 1 time)"},
        {"start Board\nexpect no log ~\"ready\"",
         "board.scn:2: no log line containing \"ready\", saw \"board ready\" (logged 1 time)"},
        {"start Board\nexpect log count ~\"board\" 2",
         "board.scn:2: 2 log lines containing \"board\", saw 1"},
        {"start Board\nexpect log count \"board\" 1", "board.scn:2: 1 log line \"board\", saw 0"},
        {"start Board\nexpect log count \"board ready\" x",
         "board.scn:2: expect log needs a whole number of lines (0 or more), got 'x'"},
        {"start Board\nexpect log count \"board ready\"",
         "board.scn:2: usage: expect log \"TEXT\"|~\"TEXT\"|count \"TEXT\" N (got 2 arguments)"},
        {"start Board\nexpect no", "board.scn:2: expect no needs one of: log"},
    };
    for (const Case& c : cases) {
        const ScenarioResult result = Run(c.scenario);
        // The scenario is printed on a mismatch, since the cases share this one line and could not
        // be told apart otherwise.
        EXPECT_EQ(result.message, c.message) << c.scenario;
        EXPECT_EQ(result.exitCode, 1) << c.scenario;
    }
}

}  // namespace
