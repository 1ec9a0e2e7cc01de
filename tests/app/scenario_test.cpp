// The scenario runner played against a small till scene of its own: what each command does to the
// game, and the message and line of each way a scenario can fail.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "platform/Application.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/UI.h"
#include "tests/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// Carries the data folder's path out of the game: Till writes it on wake-up and a test reads it
// once the run is over. It holds the folder of the latest till to wake, so copy it before another
// run.
fs::path& SeenDataPath() {
    static fs::path path;
    return path;
}

// Shows the saved takings on wake-up, so a restart shows whether they were flushed.
class Till : public Behaviour {
public:
    // Needs label to be set already, because Show writes to it. The log line comes last and is the
    // only one a plain "start Till" produces, which is why failures speak of "1 captured".
    void Awake() override {
        SeenDataPath() = Application::persistentDataPath();
        cash = Prefs::GetInt("cash", 0);
        Show();
        Debug::Log("Till opened with " + std::to_string(cash));
    }
    // Saves the new total with each press, so a restart or a quit finds the latest takings. The
    // label is refreshed last, from the same total.
    void Add(int amount) {
        cash += amount;
        Prefs::SetInt("cash", cash);
        Show();
    }
    // Formats whole currency units by the run's locale: 25 reads "$25" under the en_US that the
    // fixture sets.
    void Show() { label->text = Format::Currency0(cash); }

    // Set by BuildTill after the component is added, and needed from Awake on.
    Ref<Text> label;
    int cash = 0;
};

// Shows the whole seconds of game time since it started.
class Clock : public Behaviour {
public:
    // Adds up game time, so the text stands still while no frames run and barely moves at
    // PauseButton's time scale. The cast cuts off the fraction: 1.99 still shows "1", and "2"
    // appears once two full seconds have been added.
    void Update() override {
        seconds += Time::deltaTime();
        GetComponent<Text>()->text = std::to_string(static_cast<int>(seconds));
    }
    // Kept as a double, since many small steps are added and a float would gather more rounding
    // error.
    double seconds = 0.0;
};

// Makes a button with no Image or rectangle of its own, as these scenarios press buttons by name
// with click. The returned reference lets the caller change it further, as Locked does.
Button& MakeButton(Scene& s, const std::string& name, Transform* parent, std::function<void()> onClick) {
    Button& b = s.CreateObject(name, parent).AddComponent<Button>();
    b.onClick.AddListener(std::move(onClick));
    return b;
}

// Canvas
//   CashText (Text)          AddButton          PauseButton        QuitButton
//   Locked (not interactable) Label (no Button) Bar (Image 0.25)   Jam (its listener throws)
//   Panel (hidden) / Close   Other / Close      Other / Close / Inner (hidden by Close's own flag)
//   Sign (Text "Open", as Label)
void BuildTill(Scene& s) {
    Transform* canvas = &s.CreateObject("Canvas").transform();
    Text& cashText = s.CreateObject("CashText", canvas).AddComponent<Text>();
    Till& till = s.CreateObject("Till").AddComponent<Till>();
    till.label = cashText;
    // Captures the till by reference, so the till has to live as long as the button; both belong
    // to the same scene.
    MakeButton(s, "AddButton", canvas, [&till] { till.Add(10); });
    // Slows time almost to a stop without reaching 0. With steps of 0.1 s, 2001 frames still add
    // up to about 0.02 s of game time, the figure the pause test looks for.
    MakeButton(s, "PauseButton", canvas, [] { Time::SetTimeScale(0.0001f); });
    MakeButton(s, "QuitButton", canvas, [] { Application::Quit(); });
    // Throws out of the listener to show that the error ends in the log under the button's name
    // and that the scenario goes on to its next line.
    MakeButton(s, "Jam", canvas, [] { throw std::runtime_error("till jammed"); });
    MakeButton(s, "Locked", canvas, [] {}).interactable = false;
    // Has a Text but no Button, so it serves both as the text that choose reads and as an object
    // that click must refuse.
    s.CreateObject("Label", canvas).AddComponent<Text>().text = "Open";
    s.CreateObject("Sign", canvas).AddComponent<Text>().text = "Open";
    // Its colour is left as it comes, which the colour case sees as #ffffffff. It has no Text
    // either, which the text and number cases rely on.
    s.CreateObject("Bar", canvas).AddComponent<Image>().SetFillAmount(0.25f);
    GameObject& clock = s.CreateObject("Clock", canvas);
    // The Text must be on the object before Clock's first Update, which fetches it and uses it
    // unchecked. It shows "0" until then.
    clock.AddComponent<Text>().text = "0";
    clock.AddComponent<Clock>();
    // One turn can be written in several ways: 168 and 168 - 360 = -192 are the same angle, and
    // the angle test asks for both.
    s.CreateObject("Dial").transform().localRotation = Transform::Euler({0.0f, 0.0f, 168.0f});

    GameObject& panel = s.CreateObject("Panel", canvas);
    // Close keeps its own active flag on and is hidden just through Panel, so the refusal to press
    // it has to name the parent.
    MakeButton(s, "Close", &panel.transform(), [&panel] { panel.SetActive(false); });
    panel.SetActive(false);
    GameObject& other = s.CreateObject("Other", canvas);
    // A second Close makes the bare name ambiguous. The one under the hidden Panel counts too, so
    // scenarios have to write Other/Close or Panel/Close.
    GameObject& otherClose = s.CreateObject("Close", &other.transform());
    // Leaves a mark of its own in the preferences, which proves that the path Other/Close picked
    // this button and not the one in Panel.
    otherClose.AddComponent<Button>().onClick.AddListener([] { Prefs::SetInt("other", 1); });
    // A hidden child must not make its parent count as hidden: Other/Close can still be pressed.
    s.CreateObject("Inner", &otherClose.transform()).SetActive(false);
}

// Registers Till alone, so the message for an unknown scene lists "(scenes: Till)".
void RegisterTill(Runtime& rt) {
    rt.RegisterScene("Till", BuildTill);
}

class ScenarioRun : public ::testing::Test {
protected:
    // Fixes the locale so that the currency texts do not depend on the machine, and gives the name
    // that failure messages begin with.
    void SetUp() override {
        options_.fileName = "till.scn";
        options_.locale = "en_US";
    }
    // Preferences are shared by the whole process, and some tests open a file of their own, so
    // they are cleared before the next test.
    void TearDown() override { Prefs::Reset(); }

    // Uses options_ as it stands, so a dt or dataDir set in a test holds for its later runs as
    // well. GoogleTest builds a new fixture for each test, so the change ends there.
    ScenarioResult Run(std::string_view text) { return RunScenario(text, options_, RegisterTill); }

    ScenarioOptions options_;
};

// Starts from a saved 5, presses twice for 5 + 10 + 10 = 25, and finds "$25" again after the
// restart, read back from the preferences. An object that does not exist counts as not active. In
// the raw string, \n is two characters that the scenario's own parser turns into a line break.
TEST_F(ScenarioRun, PlaysASessionAcrossARestart) {
    const ScenarioResult result = Run(R"(# the till keeps its takings
prefs cash 5
file notes/today.txt "open\nlate"
start Till
expect text CashText "$5"
expect log "Till opened with 5"
click AddButton
click AddButton
expect text CashText "$25"
expect prefs cash 25
expect prefs other none
click Other/Close
expect prefs other 1
expect active Panel false
expect active Panel/Close false
expect active Label true
expect active Nothing false
expect fill Bar 0.25
expect number CashText 20 30
expect timescale 1
expect file notes/today.txt "open\nlate"
expect file notes/gone.txt missing
restart
expect text CashText "$25"
expect file preferences.json exists
click PauseButton
expect timescale 0.0001
)");
    EXPECT_EQ(result.message, "scenario passed: 18 expectations");
    EXPECT_EQ(result.exitCode, 0);
}

// Covers the kinds of failure in turn: expectations that do not hold, buttons that cannot be
// pressed, lines that cannot be read and commands out of place. A change to any wording, or to the
// list of commands or expectations, has to be made here too.
TEST_F(ScenarioRun, EachFailureNamesItsLineWhatWasExpectedAndWhatWasSeen) {
    struct Case {
        std::string scenario;
        std::string message;
    };
    const std::vector<Case> cases = {
        // expectations that do not hold
        {"start Till\nexpect text CashText \"$1\"", "till.scn:2: CashText text \"$1\", saw \"$0\""},
        {"start Till\nexpect text Label \"Open \"", "till.scn:2: Label text \"Open \", saw \"Open\""},
        {"start Till\nexpect text Nothing x", "till.scn:2: Nothing text \"x\", saw no object named Nothing"},
        {"start Till\nexpect text Bar x", "till.scn:2: Bar text \"x\", saw Canvas/Bar has no Text"},
        {"start Till\nexpect active Panel true", "till.scn:2: Panel active true, saw false"},
        {"start Till\nexpect active Nothing true",
         "till.scn:2: Nothing active true, saw no object named Nothing"},
        {"start Till\nexpect prefs cash 3", "till.scn:2: prefs cash 3, saw none"},
        {"prefs cash 3\nstart Till\nexpect prefs cash none", "till.scn:3: prefs cash none, saw 3"},
        {"start Till\nexpect fill Bar 0.3", "till.scn:2: Bar fill 0.3, saw 0.25"},
        {"start Till\nexpect timescale 0.0001", "till.scn:2: timescale 0.0001, saw 1"},
        {"start Till\nexpect number CashText 1 5",
         "till.scn:2: CashText number from 1 to 5, saw 0 in \"$0\""},
        {"start Till\nexpect number Label 0 9",
         "till.scn:2: Label number from 0 to 9, saw no number in \"Open\""},
        {"start Till\nexpect number Bar 0 9",
         "till.scn:2: Bar number from 0 to 9, saw Canvas/Bar has no Text"},
        {"start Till\nexpect number CashText 5 1",
         "till.scn:2: expect number needs a highest number not below the lowest, got '1'"},
        {"start Till\nexpect file preferences.json exists",
         "till.scn:2: file preferences.json exists, saw no such file"},
        {"file a \"x\"\nexpect file a missing", "till.scn:2: file a missing, saw the file there"},
        {"file a \"x\\n\"\nexpect file a \"x\"", "till.scn:2: file a \"x\", saw \"x\\n\""},
        {"start Till\nexpect log \"Till opened\"",
         "till.scn:2: a log line \"Till opened\", saw no such line among 1 captured (the last: \"Till opened "
         "with 0\")"},
        {"start Till\nexpect log ~\"closed\"",
         "till.scn:2: a log line containing \"closed\", saw no such line among 1 captured (the last: \"Till "
         "opened with 0\")"},
        {"start Till\nads dismiss",
         "till.scn:2: ads dismiss: a full-screen advert or the in-house panel on screen, saw neither"},
        // buttons that cannot be pressed
        {"start Till\nclick Nothing",
         "till.scn:2: click Nothing: a shown, interactable Button, saw no object "
         "named Nothing"},
        {"start Till\nclick Label",
         "till.scn:2: click Label: a shown, interactable Button, saw Canvas/Label has "
         "no Button"},
        {"start Till\nclick Locked",
         "till.scn:2: click Locked: a shown, interactable Button, saw Canvas/Locked "
         "is not interactable"},
        {"start Till\nclick Panel/Close",
         "till.scn:2: click Panel/Close: a shown, interactable Button, saw "
         "Canvas/Panel/Close is hidden (its parent Panel is)"},
        {"start Till\nclick Close",
         "till.scn:2: 'Close' names 2 objects (Canvas/Panel/Close, "
         "Canvas/Other/Close): add a parent's name, as Parent/Child"},
        // A listener's error ends the press, not the game: it is in the log, naming the button.
        {"start Till\nclick Jam\nexpect no log ~\"Exception in the listener of button Jam: till jammed\"",
         "till.scn:3: no log line containing \"Exception in the listener of button Jam: till jammed\", saw "
         "\"Exception in the listener of button Jam: till jammed\" (logged 1 time)"},
        // lines that are not a scenario
        {"start Till\nfly away",
         "till.scn:2: unknown command 'fly' (commands: seed, dt, prefs, file, locale, "
         "network, start, frames, wait, autoplay, click, choose, restart, walk-to, look-at, interact, serve, "
         "axis, "
         "hold, "
         "press, "
         "pointer, customers, customer, remember, ads, app, expect)"},
        {"start Till\nexpect",
         "till.scn:2: expect needs one of: text, active, prefs, file, log, no, count, near, timescale, fill, "
         "number, prompt, colour, shot, stock, customer, angle, scene, slider, music, car-limit, remembered, "
         "same-text, ad"},
        {"start Till\nexpect size Bar 2",
         "till.scn:2: unknown expect 'size' (one of: text, active, prefs, "
         "file, log, no, count, near, timescale, fill, number, prompt, colour, shot, stock, customer, "
         "angle, scene, slider, music, car-limit, remembered, same-text, ad)"},
        {"start Till\nexpect colour Bar red", "till.scn:2: Bar colour #ff0000ff, saw #ffffffff"},
        {"start Till\nexpect colour Bar pink",
         "till.scn:2: expect colour needs red, green, white, #rrggbb or #rrggbbaa, got 'pink'"},
        {"start Till\nframes", "till.scn:2: usage: frames N (got 0 arguments)"},
        {"start Till\nexpect text CashText", "till.scn:2: usage: expect text NAME \"TEXT\" (got 1 argument)"},
        {"start Till\nframes -2", "till.scn:2: frames needs a whole number of frames (1 or more), got '-2'"},
        {"start Till\nwait soon",
         "till.scn:2: wait needs a number of game seconds above 0, at most 1000000000, got 'soon'"},
        {"start Till\nwait 1e17",
         "till.scn:2: wait needs a number of game seconds above 0, at most 1000000000, got '1e17'"},
        {"start Till\nexpect active Panel maybe",
         "till.scn:2: expect active needs true or false, got 'maybe'"},
        {"start Till\nexpect active Panel \"true\"",
         "till.scn:2: expect active needs true or false, got \"true\""},
        {"start Till\nexpect text ~\"Cash\" x",
         "till.scn:2: expect text: ~\"...\" (contains) only works with expect log"},
        {"start Till\nclick Panel//Close",
         "till.scn:2: click needs an object name or a Parent/Child path, got 'Panel//Close'"},
        {"prefs cash 2147483648",
         "till.scn:1: prefs needs a whole number that fits in 32 bits, got '2147483648'"},
        {"dt 0.5", "till.scn:1: dt needs a step in seconds from 0.000001 to 0.1, got '0.5'"},
        // Steps so small that no frame moves time on (1e-46 is 0 as a float).
        {"dt 1e-46", "till.scn:1: dt needs a step in seconds from 0.000001 to 0.1, got '1e-46'"},
        {"dt 0", "till.scn:1: dt needs a step in seconds from 0.000001 to 0.1, got '0'"},
        {"file ../escape \"x\"",
         "till.scn:1: file needs a file name inside the data folder, got '../escape'"},
        {"file /etc/x \"x\"", "till.scn:1: file needs a file name inside the data folder, got '/etc/x'"},
        // commands out of place
        {"click AddButton", "till.scn:1: click needs a started game: put start SCENE before it"},
        {"start Till\nseed 3", "till.scn:2: seed is a set-up command: put it before start"},
        {"start Till\nstart Till", "till.scn:2: start comes once: use restart to start again"},
        {"restart", "till.scn:1: restart needs a started game: put start SCENE before it"},
        {"# comment\n\nstart Shop", "till.scn:3: unknown scene 'Shop' (scenes: Till)"},
    };
    for (const Case& c : cases) {
        const ScenarioResult result = Run(c.scenario);
        EXPECT_EQ(result.message, c.message) << c.scenario;
        // A wrong expectation and an unreadable line end with the same code, so the message is
        // what tells them apart.
        EXPECT_EQ(result.exitCode, 1) << c.scenario;
    }
}

// A player reads a text and presses the button that goes with it; two texts that read the same.
TEST_F(ScenarioRun, ChoosePressesTheButtonPairedWithAText) {
    // Label reads "Open", so choose passes over the pair Closed/QuitButton and presses AddButton,
    // and the takings go from 0 to "$10".
    EXPECT_EQ(Run("start Till\nframes 1\nchoose Label Closed QuitButton Open AddButton\n"
                  "expect text CashText \"$10\"\nexpect same-text Label Sign\n")
                  .message,
              "scenario passed: 2 expectations");
    struct Case {
        std::string scenario;
        std::string message;
    };
    // A message here may be just the beginning of the real one, as with "usage: choose NAME".
    const std::vector<Case> cases = {
        {"start Till\nchoose Label Shut AddButton",
         "till.scn:2: choose Label: a Text that names a choice, saw \"Open\""},
        {"start Till\nchoose Bar Open AddButton",
         "till.scn:2: choose Bar: a Text that names a choice, saw Canvas/Bar has no Text"},
        {"start Till\nchoose Label Open Locked",
         "till.scn:2: choose Label (Locked): a shown, interactable Button, saw Canvas/Locked is not "
         "interactable"},
        {"start Till\nchoose Label Open",
         "till.scn:2: usage: choose NAME \"TEXT\" BUTTON [\"TEXT\" BUTTON]..."},
        {"start Till\nchoose Label Open AddButton Shut", "till.scn:2: usage: choose NAME"},
        {"start Till\nexpect same-text Label CashText",
         "till.scn:2: Label text as CashText, saw \"Open\" and \"$0\""},
        {"start Till\nexpect same-text Label Bar",
         "till.scn:2: Label text as Bar, saw Canvas/Bar has no Text"},
    };
    for (const Case& c : cases) {
        const ScenarioResult result = Run(c.scenario);
        // Cuts the real message to the expected length, which makes this a comparison of
        // beginnings. A message shorter than expected is left whole and still fails.
        EXPECT_EQ(result.message.substr(0, c.message.size()), c.message) << c.scenario;
        EXPECT_EQ(result.exitCode, 1) << c.scenario;
    }
}

// Arguments of more than 200 characters are cut to 200 and marked with three dots, so that a
// broken scenario cannot flood the output.
TEST_F(ScenarioRun, LongArgumentsAreCutInMessages) {
    const std::string word(300, 'x');
    const std::string cut = std::string(200, 'x') + "...";
    // An argument quoted as written has the dots inside its quotes; the text in the next check has
    // them after the closing quote, where they cannot be taken for part of the text.
    EXPECT_EQ(Run("start Till\nframes " + word).message,
              "till.scn:2: frames needs a whole number of frames (1 or more), got '" + cut + "'");
    EXPECT_EQ(Run("start Till\nexpect text CashText \"" + word + "\"").message,
              "till.scn:2: CashText text \"" + std::string(200, 'x') + "\"..., saw \"$0\"");
    // Ten megabytes in any place of a line come back as one short line.
    const std::string huge(10'000'000, 'y');
    // Puts the huge word in turn in the place of a command, a button's name, an object's name, a
    // true/false value and a scene's name, as each goes into its message by a different route.
    for (const std::string& line :
         {huge, "start Till\nclick " + huge, "start Till\nexpect text " + huge + " x",
          "start Till\nexpect active Panel " + huge, "start " + huge}) {
        const ScenarioResult result = Run(line);
        EXPECT_EQ(result.exitCode, 1);
        // The limit leaves room for two cut arguments of about 200 characters and the fixed
        // wording around them, such as the list of commands. The failure output is itself limited
        // to 100 characters.
        EXPECT_LT(result.message.size(), 1100u) << result.message.substr(0, 100);
        EXPECT_NE(result.message.find("yyy..."), std::string::npos) << result.message.substr(0, 100);
    }
}

TEST_F(ScenarioRun, StopsAtTheFirstFailureAndChecksEveryLineBeforePlaying) {
    TestFolder folder;
    // Names the folder so that the test can look into it after the run.
    options_.dataDir = folder.path();

    // A bad last line: nothing runs, not even the set-up file.
    ScenarioResult result = Run("file made.txt \"x\"\nstart Till\nexpect text CashText \"$0\"\nframes x\n");
    EXPECT_EQ(result.message, "till.scn:4: frames needs a whole number of frames (1 or more), got 'x'");
    EXPECT_FALSE(fs::exists(folder.path() / "made.txt"));

    // A failed expectation: the lines after it are not played.
    result = Run("start Till\nexpect text CashText \"$0\"\nexpect prefs cash 1\nclick AddButton\n");
    EXPECT_EQ(result.message, "till.scn:3: prefs cash 1, saw none");
    // Counts the expectations that held: the first one did, while the one that failed is not
    // included.
    EXPECT_EQ(result.expectations, 1);
    Prefs::Open(folder.path() / "preferences.json");
    EXPECT_FALSE(Prefs::HasKey("cash"));
}

TEST_F(ScenarioRun, PlaysInAFreshFolderThatIsRemovedUnlessOneIsGiven) {
    // An ASSERT, since the path read next means something only if the till really woke up in this
    // run.
    ASSERT_EQ(Run("start Till\nclick AddButton\n").exitCode, 0);
    // Taken as a copy, because the second run below writes its own folder into the same place.
    const fs::path temporary = SeenDataPath();
    EXPECT_NE(temporary.filename().string().find("roadstop-scenario-"), std::string::npos) << temporary;
    EXPECT_FALSE(fs::exists(temporary));

    TestFolder folder;
    // A subfolder the test does not create itself: the run has to make it, and has to leave it in
    // place at the end.
    options_.dataDir = folder.path() / "kept";
    ASSERT_EQ(Run("start Till\nclick AddButton\n").exitCode, 0);
    // The end of a run is a clean quit: what the game set is on disk.
    Prefs::Open(folder.path() / "kept" / "preferences.json");
    EXPECT_EQ(Prefs::GetInt("cash"), 10);
}

TEST_F(ScenarioRun, AQuitShutsTheGameDownAndOnlyARestartPlaysOn) {
    // After the quit, expectations may still be checked: the saved file holds 10 and CashText is
    // no longer active. The restart then reads those 10 back and allows frames to run again.
    const ScenarioResult played = Run(R"(start Till
click AddButton
click QuitButton
expect file preferences.json "{\n  \"cash\": 10\n}\n"
expect active CashText false
restart
expect text CashText "$10"
frames 1
)");
    EXPECT_EQ(played.message, "scenario passed: 3 expectations");

    // The same quit without a restart: a command that needs the running game is refused and the
    // message says how to go on.
    const ScenarioResult stuck = Run("start Till\nclick QuitButton\nframes 1\n");
    EXPECT_EQ(stuck.message, "till.scn:3: frames: the game has quit; use restart to start it again");
}

TEST_F(ScenarioRun, WaitsUntilAnExpectationHoldsAndReadsAngles) {
    // A wait with until counts as an expectation, so two waits, two texts and three angles make 7.
    // The second wait's condition holds from the outset, so the clock still reads "2" after it.
    // The last angle is 2 degrees off, within the 2.5 it allows.
    EXPECT_EQ(Run("start Till\nwait 5 until text Clock \"2\"\nexpect text Clock \"2\"\n"
                  "wait 1 until active Panel false\nexpect text Clock \"2\"\n"
                  "expect angle Dial z 168\nexpect angle Dial z -192\nexpect angle Dial z 170 2.5\n")
                  .message,
              "scenario passed: 7 expectations");

    // One second is too short for the clock to reach "3", so the wait gives up and reports the
    // last text it saw, "1".
    const ScenarioResult late = Run("start Till\nwait 1 until text Clock \"3\"\n");
    EXPECT_EQ(late.exitCode, 1);
    // rfind from position 0 matches at the very start or not at all, so this checks the beginning
    // of the message and leaves the exact time and frame count open.
    EXPECT_EQ(late.message.rfind("till.scn:2: wait 1 until gave up after 1", 0), 0u) << late.message;
    EXPECT_NE(late.message.find(" frames: Clock text \"3\", saw \"1\""), std::string::npos) << late.message;

    // Without a tolerance of its own, an angle has to match within 0.01 degrees.
    EXPECT_EQ(Run("start Till\nexpect angle Dial z 84.875").message,
              "till.scn:2: Dial angle z 84.875 within 0.01, saw 168");
    EXPECT_EQ(Run("start Till\nexpect angle Dial w 1").message,
              "till.scn:2: expect angle needs an axis: x, y or z, got 'w'");
    EXPECT_EQ(Run("start Till\nwait 1 until size Bar").message,
              "till.scn:2: wait 1 until: no expectation 'size'");
    EXPECT_EQ(Run("start Till\nwait 1 until").message,
              "till.scn:2: wait S until needs an expectation, e.g. active NAME true");
    // The inner expectation's usage is shown with "wait 1 until" in front, so the reader sees the
    // whole line to write.
    EXPECT_EQ(Run("start Till\nwait 1 until text Clock").message,
              "till.scn:2: usage: wait 1 until text NAME \"TEXT\" (got 1 argument)");
    // The autoplay's line is checked as wait's is, before anything runs.
    EXPECT_EQ(Run("start Till\nautoplay 0").message,
              "till.scn:2: autoplay needs a number of game seconds above 0, at most 1000000000, got '0'");
    EXPECT_EQ(Run("start Till\nautoplay 10 while text Clock \"2\"").message,
              "till.scn:2: autoplay needs until EXPECTATION, got 'while'");
    EXPECT_EQ(Run("start Till\nautoplay 10 until").message,
              "till.scn:2: autoplay S until needs an expectation, e.g. prefs C_LEVEL 5");
    EXPECT_EQ(Run("start Till\nautoplay 10 until size Bar").message,
              "till.scn:2: autoplay 10 until: no expectation 'size'");
}

TEST_F(ScenarioRun, WaitingWhilePausedFailsInsteadOfHanging) {
    // At normal speed a wait passes and is not counted as an expectation, unlike a wait with
    // until.
    EXPECT_EQ(Run("start Till\nwait 0.5\nexpect timescale 1\n").message, "scenario passed: 1 expectations");

    // Large steps keep the test short: 2 seconds would take 20 frames at normal speed. The setting
    // stays for the runs below.
    options_.dt = 0.1f;
    const ScenarioResult paused = Run("start Till\nclick PauseButton\nwait 2\n");
    EXPECT_EQ(paused.exitCode, 1);
    // 2001 frames of 0.1 s at scale 0.0001 make about 0.02 s. Just the first digits are compared,
    // and the end of the message is checked separately, which leaves the rounding in between open.
    EXPECT_EQ(paused.message.rfind("till.scn:3: wait 2: 2 s of game time to pass, saw 0.02", 0), 0u)
        << paused.message;
    EXPECT_TRUE(
        paused.message.ends_with(" s in 2001 frames at time scale 0.0001 (while paused, use frames N)"))
        << paused.message;

    // Under a full-screen advert the application is paused: no game frame runs at all, so the frames
    // that give up are the ones the wait ran.
    const ScenarioResult stood = Run("start Till\napp pause\nwait 2\n");
    // The time scale is still 1 here, so a wait that watched the scale alone would not notice the
    // pause; counting its own frames is what ends it.
    EXPECT_TRUE(stood.message.ends_with(" s in 2001 frames at time scale 1 (while paused, use frames N)"))
        << stood.message;
    const ScenarioResult card = Run("start Till\napp pause\nwait 2 until text Clock \"3\"\n");
    EXPECT_EQ(card.exitCode, 1);
    // The clock gets no frame and cannot reach "3". This form gives up after 2000 frames and
    // reports 0 s, as no game time passed.
    EXPECT_EQ(card.message.rfind("till.scn:3: wait 2 until gave up after 0 s of game time in 2000 frames", 0),
              0u)
        << card.message;
}

}  // namespace
