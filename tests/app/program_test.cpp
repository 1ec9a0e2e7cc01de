// The roadstop command line: which lines are accepted, the one-line refusals, the start-up order and
// the summary of a headless run.
#include <gtest/gtest.h>

#include <regex>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/Options.h"
#include "app/Parsing.h"
#include "app/Program.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "platform/device/Device.h"
#include "tests/TestFolder.h"

namespace {

// Takes the arguments without the program's name in front. The views own no text, so a string
// passed here must live at least until the call returns; the literals the tests use live for the
// whole run.
ParsedOptions Parse(std::vector<std::string_view> args) {
    return ParseOptions(args);
}

TEST(AppOptions, AcceptsEveryFlagInBothSpellings) {
    // Mixes the two spellings, "--seed=N" and "--dt N", in one line. The seed is 2^64 - 1, the
    // largest value 64 unsigned bits can hold, so a parser going through a signed or floating type
    // would lose it.
    const ParsedOptions p = Parse({"--headless", "--data-dir", "/tmp/d", "--seed=18446744073709551615",
                                   "--dt", "0.02", "--frames=0", "--seconds", "2.5", "--scene", "MainMenu",
                                   "--locale=de_DE", "--quiet", "--network", "off", "--load-async",
                                   "MainMenu:Gameplay", "--load-async=MainMenu", "--finish-frames"});
    ASSERT_TRUE(p.ok()) << p.error;
    const Options& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    // A limit of 0 frames is a limit that was given: an empty optional would not compare equal to
    // 0. The empty command line below checks the other side, where no limit is set.
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.scene, "MainMenu");
    EXPECT_EQ(o.locale, "de_DE");
    EXPECT_EQ(o.network, NetworkMode::Off);
    EXPECT_FALSE(o.scenario);
    // The flag may be repeated: each use adds one entry, in the order given, and the colon form is
    // kept as typed, not split here.
    EXPECT_EQ(o.loadAsync, (std::vector<std::string>{"MainMenu:Gameplay", "MainMenu"}));
    EXPECT_TRUE(o.finishFrames);

    const ParsedOptions none = Parse({});
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.options.headless);
    EXPECT_FALSE(none.options.frames || none.options.seconds || none.options.scene || none.options.dataDir);
    // The default step behind the frame counts further down: at 1/60 s, ten game seconds are 600
    // frames and one second is 60.
    EXPECT_FLOAT_EQ(none.options.dt, 1.0f / 60.0f);
    EXPECT_EQ(none.options.seed, 0u);
    EXPECT_FALSE(none.options.network) << "auto for the game, on for a scenario";
    EXPECT_EQ(Parse({"--network=auto"}).options.network, NetworkMode::Auto);
}

// One refused command line with its whole message. The text is the parser's own, without the
// "roadstop: " that the program puts in front when it prints it.
struct Refusal {
    std::vector<std::string_view> args;
    std::string error;
};

TEST(AppOptions, RefusesBadLinesWithOneClearMessage) {
    // The number cases sit at the edges: 18446744073709551616 is one more than the largest seed. A
    // value that starts with two dashes counts as the next flag, so "--data-dir --headless" lacks
    // its value, while "-1" is taken as a value and refused as a number.
    const std::vector<Refusal> cases = {
        {{"--fly"}, "unknown flag '--fly' (see --help)"},
        {{"--headless", "Gameplay"}, "unexpected argument 'Gameplay' (see --help)"},
        {{"--frames", "x"}, "--frames needs a whole number (0 or more), got 'x'"},
        {{"--frames", "-1"}, "--frames needs a whole number (0 or more), got '-1'"},
        {{"--frames", "12abc"}, "--frames needs a whole number (0 or more), got '12abc'"},
        {{"--frames"}, "--frames needs a value (--frames N)"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value (--data-dir DIR)"},
        {{"--data-dir="}, "--data-dir needs a folder, got ''"},
        {{"--headless=yes"}, "--headless takes no value, got 'yes'"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, got '-1'"},
        {{"--seed", "18446744073709551616"},
         "--seed needs a whole number from 0 to 18446744073709551615, got '18446744073709551616'"},
        {{"--dt", "0"}, "--dt needs a step in seconds from 0.000001 to 0.1, got '0'"},
        // Longer steps are clamped by the runtime: accepting one would play slower than asked.
        {{"--dt", "0.5"}, "--dt needs a step in seconds from 0.000001 to 0.1, got '0.5'"},
        {{"--dt", "nan"}, "--dt needs a step in seconds from 0.000001 to 0.1, got 'nan'"},
        // 1e-46 is 0 as a float: time would never move on.
        {{"--dt", "1e-46"}, "--dt needs a step in seconds from 0.000001 to 0.1, got '1e-46'"},
        {{"--dt", "1e-7"}, "--dt needs a step in seconds from 0.000001 to 0.1, got '1e-7'"},
        {{"--seconds", "inf"}, "--seconds needs a number of game seconds from 0 to 1000000000, got 'inf'"},
        {{"--seconds", "-2"}, "--seconds needs a number of game seconds from 0 to 1000000000, got '-2'"},
        {{"--seconds", "1e17"}, "--seconds needs a number of game seconds from 0 to 1000000000, got '1e17'"},
        {{"--seconds", "1e300"},
         "--seconds needs a number of game seconds from 0 to 1000000000, got '1e300'"},
        {{"--network", "yes"}, "--network needs auto, on or off, got 'yes'"},
        {{"--network", "ON"}, "--network needs auto, on or off, got 'ON'"},
        {{"--network"}, "--network needs a value (--network auto|on|off)"},
        {{"--scenario", "a.scn", "--frames", "3"}, "--scenario plays its own frames: leave out --frames"},
        {{"--shots", "pics", "--headless"}, "--shots draws in the window: leave out --headless"},
        {{"--shots", "pics", "--scenario", "a.scn"}, "--shots draws in the window: leave out --scenario"},
        {{"--shots="}, "--shots needs a folder, got ''"},
        {{"--scenario", "a.scn", "--scene", "Gameplay"},
         "--scenario chooses its scene with 'start': leave out --scene"},
        {{"--load-async", "MainMenu:"}, "--load-async needs a scene name, got ''"},
        {{"--scenario", "a.scn", "--load-async", "Gameplay"},
         "--scenario chooses its scenes with 'start': leave out --load-async"},
    };
    for (const Refusal& c : cases) {
        const ParsedOptions p = Parse(c.args);
        // Compares the full text, so a reworded message fails here. Printing the first argument
        // needs a non-empty line, which each case has; the empty line is a valid one, tested
        // above.
        EXPECT_EQ(p.error, c.error) << "args starting " << c.args.front();
    }
}

// ---------------------------------------------------------------- the program

// Records what it could see at wake-up, so the summary shows whether the start-up order held:
// preferences read from the data folder, the random state seeded before the scene was built.
class Probe : public Behaviour {
public:
    // Leaves two traces for the summary. With 250 in the stored C_CASH the level becomes 251,
    // which it could not if the preferences were opened after the scene was built. The gold is the
    // scene's first random draw, so it shows which state the generator was in at that moment.
    void Awake() override {
        Prefs::SetInt("C_LEVEL", Prefs::GetInt("C_CASH") + 1);
        Prefs::SetInt("C_GOLD", Random::Range(0, 1000000));
    }
    // Stores the frame number on each frame, so after a run "currentxp" is the number of the last
    // frame the scene played: 600 after ten seconds at the default step. The cast is there because
    // a preference holds an int.
    void Update() override {
        Prefs::SetInt("currentxp", static_cast<int>(Time::frameCount()));
        Prefs::SetInt("reachable", Device::NetworkReachable() ? 1 : 0);
        if (quitAtFrame > 0 && Time::frameCount() == quitAtFrame) Application::Quit();
    }
    // 0 means never quit. The test in Update is for equality, so a probe that first runs after
    // this frame has passed does not quit either.
    long long quitAtFrame = 0;
};

// GoogleTest builds a new fixture for each test, so folder_ is shared by the runs within one test
// but not between tests. Preferences are static state that would outlive the test, hence the reset
// in TearDown.
class AppProgram : public ::testing::Test {
protected:
    void SetUp() override {}
    void TearDown() override { Prefs::Reset(); }

    // Plays one whole command line in this process and returns its exit code. Both streams are
    // emptied first, so out_ and err_ hold the text of the latest run alone. The content names no
    // window function, so a line without --headless still ends in a headless run.
    int Run(std::vector<std::string_view> args) {
        out_.str("");
        err_.str("");
        const ProgramContent content{
            [](Runtime& rt) {
                rt.RegisterScene("Shop", [](Scene& s) { s.CreateObject("Probe").AddComponent<Probe>(); });
                rt.RegisterScene("Closing", [](Scene& s) {
                    s.CreateObject("Probe").AddComponent<Probe>().quitAtFrame = 5;
                });
            },
            "Shop"};
        return RunProgram(args, content, out_, err_);
    }
    // Returns a new string on each call. A test that stores views of it, as the case tables do,
    // must first keep it in a named variable, or the views would dangle once the statement ends.
    std::string DataDir() const { return folder_.path().string(); }

    TestFolder folder_;
    std::ostringstream out_, err_;
};

TEST_F(AppProgram, PlainHeadlessRunPlaysTenGameSecondsInTheStartUpOrder) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program opens it.
    std::ofstream(folder_.path() / "preferences.json") << R"({"C_CASH": 250})";
    Random::InitState(7);
    // Works out the gold the probe should draw: seed 7, then the first draw with the same bounds
    // as in Awake. This draw moves the generator on, so the program must seed it again; otherwise
    // the probe would get the second number.
    const int gold = Random::Range(0, 1000000);
    const std::string dir = DataDir();

    ASSERT_EQ(Run({"--headless", "--data-dir", dir, "--seed", "7"}), 0) << err_.str();
    // With neither --frames nor --seconds the run stops after ten game seconds. Level 251 is the
    // stored 250 plus 1, and xp=600 is the number of the last frame.
    EXPECT_EQ(out_.str(), "scene=Shop frames=600 game_s=10.00 cash=250 gold=" + std::to_string(gold) +
                              " level=251 xp=600\n");
    EXPECT_EQ(err_.str(), "");
    // The summary is read after the shutdown, which must have flushed what the game set.
    Prefs::Open(folder_.path() / "preferences.json");
    EXPECT_EQ(Prefs::GetInt("currentxp"), 600);
}

TEST_F(AppProgram, AutoplayEndsInOneSummaryLine) {
    ASSERT_EQ(Run({"--autoplay", "--headless", "--data-dir", DataDir(), "--seconds", "2"}), 0) << err_.str();
    // The test's scene has no station: nothing to serve, and its own preferences for the totals.
    EXPECT_TRUE(
        std::regex_match(out_.str(), std::regex("autoplay: game 2\\.00 s, cars 0, customers 0, shop level "
                                                "-?[0-9]+, cash -?[0-9]+, gold -?[0-9]+, stock 0 units, "
                                                "adverts 0\n")))
        << out_.str();
}

TEST_F(AppProgram, StopsAtTheFirstLimitOrAQuit) {
    const std::string dir = DataDir();
    struct Case {
        std::vector<std::string_view> args;
        std::string frames;
    };
    // The times follow from the default step: 3 frames / 60 = 0.05 s, and the quit at frame 5
    // gives 5 / 60 = 0.083, printed as 0.08. In the first two cases both limits are set, and a
    // different one comes first in each.
    const std::vector<Case> cases = {
        {{"--frames", "3", "--seconds", "100"}, "frames=3 game_s=0.05"},
        {{"--frames", "1000", "--seconds", "1"}, "frames=60 game_s=1.00"},
        // 500 steps of 0.02f add up to just under 10: still ten seconds, not a 501st frame.
        {{"--seconds", "10", "--dt", "0.02"}, "frames=500 game_s=10.00"},
        {{"--frames", "0"}, "frames=0 game_s=0.00"},
        {{"--scene", "Closing", "--frames", "100"}, "frames=5 game_s=0.08"},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> args = {"--headless", "--data-dir", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(Run(args), 0) << err_.str();
        // The spaces on both sides tie the match to whole fields of the summary line.
        EXPECT_NE(out_.str().find(" " + c.frames + " "), std::string::npos) << out_.str();
    }
}

TEST_F(AppProgram, LoadAsyncLoadsTheSceneInTheBackgroundOnceTheOneBeforeHasSettled) {
    // Captured lines outlive a run, so without this a line logged by an earlier test could satisfy
    // the two checks at the end.
    Debug::ClearCaptured();
    ASSERT_EQ(Run({"--headless", "--data-dir", DataDir(), "--load-async", "Shop:Closing", "--frames", "40"}),
              0)
        << err_.str();
    // A search for the text at position 0 only, that is, a "starts with" test. Reaching frame 40
    // also shows that Closing was not yet playing at frame 5, when its probe would have quit.
    EXPECT_EQ(out_.str().rfind("scene=Closing frames=40 ", 0), 0u) << out_.str();
    EXPECT_TRUE(Debug::CapturedContains("Scene \"Shop\" loaded in ", true));
    EXPECT_TRUE(Debug::CapturedContains("Scene \"Closing\" loaded in ", true));
}

// The stall guard's frame budget must survive a limit far beyond the step (no overflow), and a step
// of 0 must give up at once rather than run for ever.
TEST(AppRunFor, StepsThatCannotReachTheLimitStopCleanly) {
    Runtime rt;
    // 1e300 seconds in steps of 1e-30 would take 1e330 frames, more than even a double can hold
    // (about 1.8e308). The frame limit of 3 has to end the run all the same.
    EXPECT_EQ(RunFor(rt, 1e-30f, RunLimits{3, 1e300}), RunEnd::Reached);
    EXPECT_EQ(rt.frameCount, 3);
    // With a step of 0 and no frame limit, nothing could ever end the run. The frame count below
    // is still 3, so it gave up without playing a frame.
    EXPECT_EQ(RunFor(rt, 0.0f, RunLimits{std::nullopt, 1.0}), RunEnd::Stalled);
    EXPECT_EQ(rt.frameCount, 3);
}

TEST_F(AppProgram, RefusalsAreOneLineOnStderrAndExitTwo) {
    const std::string dir = DataDir();
    const std::string missing = (folder_.path() / "none.scn").string();
    const std::string blocker = (folder_.path() / "file").string();
    std::ofstream(blocker) << "x";
    // Ten million digits, to show that a message does not repeat an argument at full length: it
    // shows the first 200 characters and "...", which is what `cut` spells out.
    const std::string huge(10'000'000, '7');
    const std::string cut = std::string(200, '7') + "...";
    struct Case {
        std::vector<std::string_view> args;
        std::string err;
    };
    // The arguments are views into the strings declared above, which must stay declared before
    // this table and unchanged while it is used.
    const std::vector<Case> cases = {
        {{"--headless", "--frames", "x"}, "roadstop: --frames needs a whole number (0 or more), got 'x'\n"},
        {{"--headless", "--data-dir", dir, "--scene", "Nowhere"},
         "roadstop: unknown scene 'Nowhere' (scenes: Closing, Shop)\n"},
        {{"--headless", "--seconds", "1e17", "--dt", "1e-6"},
         "roadstop: --seconds needs a number of game seconds from 0 to 1000000000, got '1e17'\n"},
        {{"--headless", "--frames", huge},
         "roadstop: --frames needs a whole number (0 or more), got '" + cut + "'\n"},
        {{"--headless", "--data-dir", dir, "--scene", huge},
         "roadstop: unknown scene '" + cut + "' (scenes: Closing, Shop)\n"},
        {{"--headless", "--data-dir", dir, "--load-async", "Shop:Nowhere"},
         "roadstop: unknown scene 'Nowhere' (scenes: Closing, Shop)\n"},
        {{"--headless", "--scenario", missing},
         "roadstop: cannot read scenario '" + missing + "': No such file or directory\n"},
        {{"--autoplay", "--scenario", missing},
         "roadstop: --autoplay and --scenario both play the game: choose one\n"},
        {{"--autoplay", "--headless", "--frames", "3"},
         "roadstop: --autoplay plays game time: use --seconds, not --frames\n"},
        {{"--autoplay", "--headless", "--data-dir", dir, "--scene", "Nowhere"},
         "roadstop: unknown scene 'Nowhere' (scenes: Closing, Shop)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_EQ(err_.str(), c.err);
        EXPECT_EQ(out_.str(), "");
    }
    // The reason after the colon is the system's own words.
    EXPECT_EQ(Run({"--headless", "--data-dir", blocker}), 2);
    const std::string err = err_.str();
    // Compares just the start, up to the system's reason, and then counts line ends to make sure
    // that reason did not add a second line.
    EXPECT_EQ(err.rfind("roadstop: cannot use data folder '" + blocker + "': ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

// Whatever a file held or a user typed, the program answers with one printable line: no control byte
// reaches the terminal but the line's own end.
bool OnePrintableLine(const std::string& text) {
    // The emptiness check must come first, since back() on an empty string is undefined.
    if (text.empty() || text.back() != '\n') return false;
    return std::none_of(text.begin(), text.end() - 1, [](char c) {
        // Plain char may be signed: the byte 0xE9 would then be -23, less than 0x20, and count as
        // a control byte. As unsigned it passes, so text in UTF-8 is allowed.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

TEST_F(AppProgram, BadScenarioFilesAndArgumentsEndInOneLineWithTheDocumentedCode) {
    const std::filesystem::path dir = folder_.path();
    // Writes the bytes as they are, zero bytes included, since the view carries its length and the
    // stream is binary. The file is closed before the path is returned.
    const auto write = [&](const char* name, std::string_view bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    const std::string fifo = (dir / "fifo.scn").string();
    // Opening a pipe for reading normally waits for a writer, and here none comes, so a program
    // that opened it like a plain file would hang instead of answering.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = write("huge.scn", "start Shop\n");
    std::filesystem::resize_file(huge, Storage::kMaxFileBytes + 1);  // sparse: no 16 MiB written
    const std::string bom = write("bom.scn", "\xEF\xBB\xBFstart Shop\nframes 2\nexpect prefs currentxp 2\n");
    const std::string wait = write("wait.scn", "start Shop\nwait\n");
    const std::string waitUntil = write("until.scn", "start Shop\nwait until\n");
    // The literal is split after \x7F because a hex escape takes every hex digit that follows, and
    // the E of "ELF" is one. The length 12 is given because the text holds zero bytes, at which
    // the plain constructor would stop.
    const std::string binary = write("binary.scn", std::string("\x7F"
                                                               "ELF\x02\x01\x01\0\0\n\xFF\xFE",
                                                               12));
    const std::string latin1 = write("latin1.scn", "start Shop\nexpect text T \"caf\xE9\"\n");
    const std::string badLocale = write("locale.scn", "locale xx_YY\nstart Shop\n");
    const std::string folder = dir.string();
    const std::string longDir(100'000, 'd');
    // A terminal would take this sequence as an order to change its window title. The answer must
    // show the bytes 0x1B and 0x07 as text instead.
    const std::string escape = "\x1B]0;owned\x07";
    struct Case {
        std::vector<std::string_view> args;
        int exit;
        std::string line;  // on stderr, or on stdout when the run passed
    };
    // Exit code 2 is for a file or argument refused before play, 1 for a scenario that was read
    // but has a bad line. The same unknown locale therefore ends in 1 inside a scenario and in 2
    // on the command line. Columns count from 1: in the Latin-1 file the quote is column 15 and
    // the odd byte column 19.
    const std::vector<Case> cases = {
        {{"--scenario", "/dev/zero"}, 2, "roadstop: cannot read scenario '/dev/zero': not a regular file"},
        {{"--scenario", fifo}, 2, "roadstop: cannot read scenario '" + fifo + "': not a regular file"},
        {{"--scenario", folder}, 2, "roadstop: cannot read scenario '" + folder + "': it is a folder"},
        {{"--scenario", huge}, 2, "roadstop: cannot read scenario '" + huge + "': larger than 16 MiB"},
        {{"--scenario", bom}, 0, "scenario passed: 1 expectations"},
        {{"--scenario", wait}, 1, wait + ":2: usage: wait S|S until EXPECTATION (got 0 arguments)"},
        {{"--scenario", waitUntil},
         1,
         waitUntil + ":2: wait needs a number of game seconds above 0, at most 1000000000, got 'until'"},
        {{"--scenario", binary},
         1,
         binary + ":1: control byte \\x7f at column 1 (a scenario is a text file; write \\n or \\t inside "
                  "quotes)"},
        {{"--scenario", latin1},
         1,
         latin1 + ":2: byte \\xe9 at column 19 is not UTF-8 text (a scenario is a text file)"},
        {{"--scenario", badLocale},
         1,
         badLocale + ":1: locale needs a locale with money formats, e.g. en_US, de_DE or C, got 'xx_YY'"},
        {{"--locale", "xx_YY"},
         2,
         "roadstop: --locale needs a locale with money formats, e.g. en_US, de_DE or C, got 'xx_YY'"},
        {{"--data-dir", longDir},
         2,
         "roadstop: cannot use data folder '" + std::string(200, 'd') + "...': File name too long"},
        {{"--data-dir", folder, "--scene", escape},
         2,
         "roadstop: unknown scene '\\x1b]0;owned\\x07' (scenes: Closing, Shop)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string_view> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args), c.exit);
        const std::string& said = c.exit == 0 ? out_.str() : err_.str();
        EXPECT_EQ(said, c.line + "\n");
        EXPECT_TRUE(OnePrintableLine(said));
        // The stream that was not expected to speak must stay empty, so a result is never reported
        // on both.
        EXPECT_EQ((c.exit == 0 ? err_ : out_).str(), "");
    }
}

TEST(AppParsing, EscapesWhatATerminalWouldActOnAndKeepsPrintableText) {
    // Escaping goes byte by byte, but the choice is made per character: C2 85 is valid UTF-8, yet
    // both its bytes are escaped, while the three bytes of € pass untouched. E2 82 is that same €
    // without its last byte.
    const std::pair<std::string, std::string> cases[] = {
        {"plain €5 café", "plain €5 café"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\t\r\n\x1B\x7F", "\\x09\\x0d\\x0a\\x1b\\x7f"},
        {"\xC2\x85", "\\xc2\\x85"},                      // a C1 control (NEL)
        {"\xEF\xBB\xBFgo", "\\xef\\xbb\\xbfgo"},         // a byte-order mark is invisible
        {"\xFF\xE9 \xE2\x82", "\\xff\\xe9 \\xe2\\x82"},  // no character, and one cut short
        {"\xC0\xAF", "\\xc0\\xaf"},                      // an overlong '/'
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(EscapeUnprintable(text), shown);
}

TEST_F(AppProgram, HelpVersionAndTheMissingWindow) {
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out_.str(), "roadstop " ROADSTOP_VERSION "\n");

    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("--scenario FILE"), std::string::npos);

    const std::string dir = DataDir();
    // No --headless here, and the fixture offers no window: the run still succeeds, with the
    // notice on stderr and the summary, as usual, on stdout.
    EXPECT_EQ(Run({"--data-dir", dir, "--frames", "2"}), 0);
    EXPECT_EQ(err_.str(), "roadstop: the window is not available in this build; running headless\n");
    EXPECT_EQ(out_.str().substr(0, 19), "scene=Shop frames=2");
}

TEST_F(AppProgram, ScenarioResultGoesToStdoutWhenItHoldsAndStderrWhenNot) {
    const std::filesystem::path good = folder_.path() / "good.scn";
    const std::filesystem::path bad = folder_.path() / "bad.scn";
    std::ofstream(good) << "start Shop\nframes 2\nexpect prefs currentxp 2\n";
    std::ofstream(bad) << "start Shop\n\nexpect prefs currentxp 2\n";
    const std::string goodPath = good.string(), badPath = bad.string();

    EXPECT_EQ(Run({"--headless", "--scenario", goodPath}), 0);
    EXPECT_EQ(out_.str(), "scenario passed: 1 expectations\n");
    EXPECT_EQ(Run({"--headless", "--scenario", badPath}), 1);
    EXPECT_EQ(err_.str(), badPath + ":3: prefs currentxp 2, saw none\n");
    EXPECT_EQ(out_.str(), "");
}

TEST_F(AppProgram, TheNetworkModeReachesTheGame) {
    const std::string dir = DataDir();
    // Both modes are forced, so the result does not depend on whether the machine running the test
    // has a network.
    for (const auto& [mode, reachable] : {std::pair{"on", 1}, std::pair{"off", 0}}) {
        ASSERT_EQ(Run({"--headless", "--data-dir", dir, "--frames", "1", "--network", mode}), 0)
            << err_.str();
        Prefs::Open(folder_.path() / "preferences.json");
        // The fallback of -1 differs from both expected values; with 0, a key that was never saved
        // would pass as "off".
        EXPECT_EQ(Prefs::GetInt("reachable", -1), reachable) << mode;
    }
}

// Whether the game's web opener would start a browser, as the scene saw it when it was built.
int g_builtWithBrowser = -1;

// Plays the window's part without drawing: boot supplies the runtime that start then needs, and
// the runtime is shut down without a frame being stepped here. The scene has been built by then,
// which is all the browser test looks at.
WindowOutcome FakeWindow(const WindowRequest& request) {
    Runtime* runtime = request.boot();
    request.start(*runtime);
    runtime->Shutdown();
    return WindowOutcome{true, 0, ""};
}

TEST_F(AppProgram, OnlyTheWindowedGameOpensABrowser) {
    const std::string dir = DataDir();
    const std::string scenario = (folder_.path() / "s.scn").string();
    std::ofstream(scenario) << "start Shop\n";
    // Content of its own instead of the fixture's, because this one has to offer a window
    // function. The scene's builder notes the opener's setting at the moment it runs, so the
    // setting must be made before the scene is built.
    const ProgramContent content{[](Runtime& rt) {
                                     rt.RegisterScene("Shop", [](Scene&) {
                                         g_builtWithBrowser = Runtime::Current().Get<WebOpener>().spawns();
                                     });
                                 },
                                 "Shop", FakeWindow};
    struct Case {
        std::vector<std::string_view> args;
        int browser;
    };
    // The first line alone asks for neither a headless run nor a scenario, so it goes through
    // FakeWindow. The last shows that a scenario keeps the browser shut even without --headless.
    for (const Case& c : std::vector<Case>{{{"--data-dir", dir}, 1},
                                           {{"--headless", "--data-dir", dir, "--frames", "1"}, 0},
                                           {{"--scenario", scenario}, 0}}) {
        // Reset for each case: the last two both expect 0, so a scene that was never built could
        // otherwise pass on the value left by the case before.
        g_builtWithBrowser = -1;
        ASSERT_EQ(RunProgram(c.args, content, out_, err_), 0) << err_.str();
        EXPECT_EQ(g_builtWithBrowser, c.browser) << c.args.front();
    }
}

}  // namespace
