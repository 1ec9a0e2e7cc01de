/*
 * Turns the words of scenario lines into actions that drive or check a running game. Each command
 * has a compile function that validates its arguments at once, through the argument reader at the
 * top, and returns a closure holding copies of the parsed values; the closure touches the session
 * only when the scenario is played. Tables at the end tie words to those functions, and a row may
 * lead to a further table instead, as expect does. Checks throw when they do not hold and
 * otherwise add one to the session's expectation count, and the until forms of wait and autoplay
 * reuse them as conditions.
 */
#include "app/ScenarioCommands.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "app/AdCommands.h"
#include "app/Autoplay.h"
#include "app/CustomerCommands.h"
#include "app/FlowCommands.h"
#include "app/Parsing.h"
#include "app/PlayerCommands.h"
#include "app/PointerCommands.h"
#include "app/ScenarioSession.h"
#include "app/ShopCommands.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/Transform.h"
#include "platform/ui/UI.h"

// ---------------------------------------------------------------- arguments

ScenarioArgs::ScenarioArgs(std::string command, std::string_view usage, std::vector<ScenarioToken> tokens)
    : command_(std::move(command)), usage_(usage), tokens_(std::move(tokens)) {}

// An index past the end becomes a usage error, so a compile function may read an argument before
// it has checked how many there are.
const ScenarioToken& ScenarioArgs::token(std::size_t i) const {
    if (i >= tokens_.size()) Usage();
    return tokens_[i];
}

// The count must match exactly. Commands with optional words test size() themselves first and use
// this only to reject the lengths they do not take.
void ScenarioArgs::Require(std::size_t count) const {
    if (tokens_.size() != count) Usage();
}

// The count leaves out the command's own words: wait 1 2 3 gives "usage: wait S|S until
// EXPECTATION (got 3 arguments)".
void ScenarioArgs::Usage() const {
    throw ScenarioError(fmt::format("usage: {}{}{} (got {} argument{})", command_, usage_.empty() ? "" : " ",
                                    usage_, tokens_.size(), tokens_.size() == 1 ? "" : "s"));
}

// Does not return. A quoted argument is echoed with its quotes and a bare one in apostrophes, so
// dt 5 reports "dt needs a step in seconds from 0.000001 to 0.1, got '5'". Callers word `needs` to
// fit after "needs".
void ScenarioArgs::Bad(std::size_t i, std::string_view needs) const {
    throw ScenarioError(fmt::format(
        "{} needs {}, got {}", command_, needs,
        token(i).quoted ? QuoteScenarioText(token(i).text) : "'" + ClipForMessage(token(i).text) + "'"));
}

// The other readers that parse a value go through here, so a ~"..." pattern is refused for them as
// well. The log expectations read token() directly to let the pattern through.
std::string ScenarioArgs::Text(std::size_t i) const {
    if (token(i).contains)
        throw ScenarioError(fmt::format("{}: ~\"...\" (contains) only works with expect log", command_));
    return token(i).text;
}

// Refuses paths with an empty part: /Car, Car/ and Station//Pump fail, while Car and Station/Pump
// pass.
std::string ScenarioArgs::ObjectName(std::size_t i) const {
    const std::string name = Text(i);
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string::npos)
        Bad(i, "an object name or a Parent/Child path");
    return name;
}

// Quotes turn a keyword back into plain text. That is how expect file a.txt "exists" compares the
// contents with the word, while a bare exists only asks whether the file is there.
bool ScenarioArgs::IsKeyword(std::size_t i, std::string_view word) const {
    return !token(i).quoted && token(i).text == word;
}

// Both limits are inclusive, and one message serves for text that is no number and for a number
// out of range, so `needs` should state the range.
long long ScenarioArgs::Whole(std::size_t i, long long min, long long max, std::string_view needs) const {
    const auto value = ParseWhole(Text(i));
    if (!value || *value < min || *value > max) Bad(i, needs);
    return *value;
}

// With aboveMin the lower limit itself is refused: wait passes 0 and true, so wait 0 is an error,
// while a distance of 0 is accepted because ExpectNear passes false.
double ScenarioArgs::Number(std::size_t i, double min, double max, bool aboveMin,
                            std::string_view needs) const {
    const auto value = ParseNumber(Text(i));
    if (!value || *value < min || (aboveMin && *value == min) || *value > max) Bad(i, needs);
    return *value;
}

// Only the bare words count, so "true" in quotes is refused. The function may end without a return
// because Bad always throws.
bool ScenarioArgs::Bool(std::size_t i) const {
    if (IsKeyword(i, "true")) return true;
    if (IsKeyword(i, "false")) return false;
    Bad(i, "true or false");
}

// ---------------------------------------------------------------- commands

namespace {

// Held as long long to match the limits Whole takes. A value checked against them can be cast to
// int without loss.
constexpr long long kIntMin = std::numeric_limits<int>::min();
constexpr long long kIntMax = std::numeric_limits<int>::max();

// A file the scenario names must stay inside the data folder: the temporary one is deleted at the end,
// and nothing else on the machine is a scenario's business.
std::string DataFileName(const ScenarioArgs& a, std::size_t i) {
    const std::string name = a.Text(i);
    const std::filesystem::path path(name);
    // The path is judged part by part, so a..b is an ordinary name, while saves/../a.txt is
    // refused even though it would end up inside the folder. An empty name is refused because it
    // would mean the folder itself.
    bool escapes = name.empty() || path.is_absolute();
    for (const auto& part : path)
        escapes = escapes || part == "..";
    if (escapes) a.Bad(i, "a file name inside the data folder");
    return name;
}

std::string NoObject(const std::string& name) {
    return "no object named " + ClipForMessage(name);
}

// ---- set-up

ScenarioAction Seed(const ScenarioArgs& a) {
    a.Require(1);
    // Parsed as unsigned rather than through Whole, whose long long limits would cut off the upper
    // half of the 64-bit seeds.
    const auto seed = ParseUnsigned(a.Text(0));
    if (!seed) a.Bad(0, "a whole number from 0 to 18446744073709551615");
    return [seed = *seed](ScenarioSession& s) { s.seed = seed; };
}

ScenarioAction Dt(const ScenarioArgs& a) {
    a.Require(1);
    // The runtime clamps longer steps; a larger dt would silently play slower than the scenario says.
    const auto dt = static_cast<float>(
        a.Number(0, kMinStep, Runtime::kMaxDeltaTime, false, "a step in seconds from 0.000001 to 0.1"));
    return [dt](ScenarioSession& s) { s.dt = dt; };
}

ScenarioAction SetUpPrefs(const ScenarioArgs& a) {
    a.Require(2);
    std::string key = a.Text(0);
    if (key.empty()) a.Bad(0, "a preference key");
    const int value = static_cast<int>(a.Whole(1, kIntMin, kIntMax, "a whole number that fits in 32 bits"));
    // The value waits in the session under its key, so a later prefs line for the same key
    // replaces the earlier one.
    return [key = std::move(key), value](ScenarioSession& s) { s.setUpPrefs[key] = value; };
}

ScenarioAction File(const ScenarioArgs& a) {
    a.Require(2);
    std::string name = DataFileName(a, 0);
    std::string text = a.Text(1);
    return [name = std::move(name), text = std::move(text)](ScenarioSession& s) {
        // A plain write, not the game's atomic one: a set-up file must appear exactly as given, with no
        // backup beside it that the game's loader would then find.
        const std::filesystem::path path = s.dataDir() / name;
        // Lets a name such as saves/a.txt create its folder first. For a plain name the parent is
        // the data folder itself, and an existing folder is not an error.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffered text, so a write that fails only at the flush, on a full
        // disk for instance, still shows in the stream state tested next.
        out.close();
        if (ec || !out) throw ScenarioError("file: could not write " + path.string());
    };
}

ScenarioAction Locale(const ScenarioArgs& a) {
    a.Require(1);
    std::string name = a.Text(0);
    // An unknown locale is reported with its line while the text is checked, not when the game
    // first formats an amount.
    if (!Format::IsKnownLocale(name)) a.Bad(0, "a locale with money formats, e.g. en_US, de_DE or C");
    return [name = std::move(name)](ScenarioSession& s) { s.locale = name; };
}

// Before start it is how the device starts; while playing it is the network dropping or coming back.
ScenarioAction Network(const ScenarioArgs& a) {
    a.Require(1);
    // Both words are tested here so that the choice below may treat whatever is not on as off.
    if (!a.IsKeyword(0, "on") && !a.IsKeyword(0, "off")) a.Bad(0, "on or off");
    const NetworkMode mode = a.IsKeyword(0, "on") ? NetworkMode::On : NetworkMode::Off;
    return [mode](ScenarioSession& s) { s.SetNetwork(mode); };
}

// ---- playing

ScenarioAction Start(const ScenarioArgs& a) {
    // Compile has already made sure that only one start is in the text, so the action need not
    // guard against a second game.
    a.Require(1);
    std::string scene = a.Text(0);
    if (scene.empty()) a.Bad(0, "a scene name");
    return [scene = std::move(scene)](ScenarioSession& s) { s.Start(scene); };
}

ScenarioAction Restart(const ScenarioArgs& a) {
    a.Require(0);
    return [](ScenarioSession& s) { s.Restart(); };
}

ScenarioAction Frames(const ScenarioArgs& a) {
    a.Require(1);
    const long long count =
        a.Whole(0, 1, std::numeric_limits<long long>::max(), "a whole number of frames (1 or more)");
    // The word "frames" goes along as the name of the command, as it does for the other callers of
    // RunFrames.
    return [count](ScenarioSession& s) { s.RunFrames("frames", count); };
}

// An expectation from its words after `expect` ("text", NAME, "TEXT"), compiled as `expect` would.
ScenarioAction CompileExpectation(const std::string& label, const std::vector<ScenarioToken>& words);

// `wait S until EXPECTATION`: frames until the expectation holds, for at most S seconds of game time;
// it is checked before the first frame and after every one.
ScenarioAction WaitUntil(const ScenarioArgs& a, double seconds) {
    // Arguments 0 and 1 are S and until, so the expectation's own words begin at 2.
    std::vector<ScenarioToken> words;
    for (std::size_t i = 2; i < a.size(); ++i)
        words.push_back(a.token(i));
    const std::string command = fmt::format("wait {:g} until", seconds);
    // Compiled now, not at the first check, so a mistyped expectation is caught before anything
    // plays. The command text heads both those errors and the message for giving up.
    ScenarioAction check = CompileExpectation(command, words);
    return [command, seconds, check = std::move(check)](ScenarioSession& s) {
        Runtime& rt = s.game(command);
        const double before = rt.time;
        // As `wait` does: a paused game gives up after many times the frames the time would take. The
        // frames are the ones run here: under a full-screen advert the game's own frame count stands.
        const double frameLimit = kStallFactor * std::max(1.0, std::ceil(seconds / s.dt));
        long long ran = 0;
        while (true) {
            std::string last;
            try {
                // A check such as ExpectText adds itself to the expectation count when it holds
                // and throws before that when it does not, so failed tries leave the count alone
                // and nothing is added here. Exceptions other than ScenarioError are not
                // swallowed; they pass through to the runner as faults of the game.
                check(s);
                return;
            } catch (const ScenarioError& e) {
                last = e.what();
            }
            // The limits are tested after the check, so an expectation that comes true on the very
            // last frame still passes. The error ends with the reason the last check gave.
            if (rt.time - before >= seconds || static_cast<double>(ran) >= frameLimit)
                throw ScenarioError(fmt::format("{} gave up after {:.6g} s of game time in {} frames: {}",
                                                command, rt.time - before, ran, last));
            s.RunFrames(command, 1);
            ++ran;
        }
    };
}

// `autoplay S [until EXPECTATION]`: the autoplay player plays S game seconds (or until the expectation
// holds, which fails when the time runs out first), with the game's rules checked after every frame.
ScenarioAction AutoplayFor(const ScenarioArgs& a) {
    const double seconds =
        a.Number(0, 0.0, kMaxGameSeconds, true, "a number of game seconds above 0, at most 1000000000");
    ScenarioAction check;
    std::string command = fmt::format("autoplay {:g}", seconds);
    // Without further words `check` stays empty, and the action takes that to mean a plain
    // autoplay S that cannot fail for lack of an expectation. With them, the second must be a bare
    // until.
    if (a.size() >= 2) {
        if (!a.IsKeyword(1, "until")) a.Bad(1, "until EXPECTATION");
        if (a.size() == 2) throw ScenarioError("autoplay S until needs an expectation, e.g. prefs C_LEVEL 5");
        std::vector<ScenarioToken> words;
        for (std::size_t i = 2; i < a.size(); ++i)
            words.push_back(a.token(i));
        command += " until";
        check = CompileExpectation(command, words);
    }
    return [seconds, command, check = std::move(check)](ScenarioSession& s) {
        s.game(command);
        AutoplaySettings settings;
        settings.seed = s.seed;
        // Only the presence of the variable matters, so even an empty value turns the trace on.
        settings.trace = std::getenv("ROADSTOP_AUTOPLAY_TRACE") != nullptr;
        // The runtime is looked up on each call instead of being captured, so the function gives
        // null whenever the session has none.
        settings.adScreen = [&s] { return s.runtime() ? AutoplayAdScreen(*s.runtime()) : nullptr; };
        // The seed is read while playing, after any seed line has replaced the one from the
        // command line. With seed 7 and file a.txt the hint ends in --seed 7 --scenario a.txt.
        settings.reproduce = fmt::format("seed {}; reproduce: roadstop --headless --seed {} --scenario {}",
                                         s.seed, s.seed, s.fileName);
        Autoplay player(s, std::move(settings));
        std::string last;
        // Tells the player whether to stop. With no check it returns false each time, so only the
        // time limit ends the play; with one, the text of the latest failure is kept for the
        // message below.
        auto holds = [&] {
            if (!check) return false;
            try {
                // The check adds to the count when it holds, so the old value is put back here and
                // the whole command is counted once, after the play has ended.
                const int before = s.expectations;
                check(s);
                s.expectations = before;
                return true;
            } catch (const ScenarioError& e) {
                last = e.what();
                return false;
            }
        };
        const bool reached = player.Play(seconds, holds);
        // Stored before the failure below can throw, so the run's reports include the summary of
        // an autoplay that gave up.
        s.reports.push_back(player.Summary());
        if (check && !reached)
            throw ScenarioError(fmt::format("{} gave up after {:g} s of game time: {} ({})", command, seconds,
                                            last, player.Summary()));
        if (check) ++s.expectations;
    };
}

ScenarioAction Wait(const ScenarioArgs& a) {
    const double seconds =
        a.Number(0, 0.0, kMaxGameSeconds, true, "a number of game seconds above 0, at most 1000000000");
    // Three shapes are told apart here: wait 2 until with nothing after it gets its own hint, wait
    // 2 until active Door true goes to WaitUntil, and wait 2 Door falls through to the usage error
    // of Require.
    if (a.size() >= 2 && a.IsKeyword(1, "until")) {
        if (a.size() == 2) throw ScenarioError("wait S until needs an expectation, e.g. active NAME true");
        return WaitUntil(a, seconds);
    }
    a.Require(1);
    return [seconds](ScenarioSession& s) { s.WaitGameSeconds(fmt::format("wait {:g}", seconds), seconds); };
}

// Why a button can't be pressed, in a player's words; empty when it can.
std::string WhyNotPressable(const GameObject& object, const Button& button) {
    // The reasons are tried from the outside in. An object's own hidden state is reported before a
    // parent's, and the Button's own switches matter only once the object is shown.
    if (!object.activeInHierarchy()) {
        if (!object.activeSelf()) return ObjectPath(object) + " is hidden";
        // Walks up from the direct parent, so the nearest hidden ancestor is the one named. If
        // Panel/Row/Buy is hidden because Panel is, the message names Panel.
        for (const Transform* t = object.transform().parent(); t; t = t->parent())
            if (!t->gameObject().activeSelf())
                return fmt::format("{} is hidden (its parent {} is)", ObjectPath(object),
                                   t->gameObject().name);
    }
    if (!button.enabled()) return "the Button of " + ObjectPath(object) + " is disabled";
    if (!button.interactable) return ObjectPath(object) + " is not interactable";
    return {};
}

// Presses the Button on `name` as a tap does, then runs one frame; `command` heads the failure.
void PressButton(ScenarioSession& s, const std::string& command, const std::string& name) {
    s.game(command);
    // Shared by each failure below, so the messages differ only in what was seen. FailExpectation
    // does not return, which is why the pointers are used without a further test after each check.
    const std::string expected = command + ": a shown, interactable Button";
    GameObject* object = s.FindUnique(name);
    if (!object) FailExpectation(expected, NoObject(name));
    Button* button = object->GetComponent<Button>();
    if (!button) FailExpectation(expected, ObjectPath(*object) + " has no Button");
    if (const std::string why = WhyNotPressable(*object, *button); !why.empty())
        FailExpectation(expected, why);
    // A press that the Button turns down is a failure too, so the scenario does not carry on as if
    // the tap had worked.
    if (!button->Press()) FailExpectation(expected, ObjectPath(*object) + " did not react");
    // The frame gives the game a chance to act on the press before the next line looks at it. A
    // press is not counted as an expectation.
    s.RunFrames(command, 1);
}

ScenarioAction Click(const ScenarioArgs& a) {
    a.Require(1);
    std::string name = a.ObjectName(0);
    return [name = std::move(name)](ScenarioSession& s) { PressButton(s, "click " + name, name); };
}

// `choose NAME "TEXT" BUTTON ...`: reads the Text on NAME and clicks the button paired with it, as a
// player reads a sign (the fuel a car asks for) and presses the matching button.
ScenarioAction Choose(const ScenarioArgs& a) {
    // NAME plus whole pairs makes an odd count of at least 3. Any other size is sent to Require
    // with a count it cannot match, so 2 asks for 3 and 4 asks for 5, and the usual usage error
    // results.
    if (a.size() < 3 || a.size() % 2 == 0) a.Require(a.size() < 3 ? 3 : a.size() + 1);
    std::string name = a.ObjectName(0);
    std::vector<std::pair<std::string, std::string>> pairs;
    // Starts after NAME and moves by two: choose Sign "Diesel" PumpA "Petrol" PumpB has size 5, so
    // i is 1 and then 3, giving two pairs.
    for (std::size_t i = 1; i + 1 < a.size(); i += 2)
        pairs.emplace_back(a.Text(i), a.ObjectName(i + 1));
    return [name = std::move(name), pairs = std::move(pairs)](ScenarioSession& s) {
        const std::string command = "choose " + name;
        s.game(command);
        GameObject* object = s.FindUnique(name);
        const std::string expected = command + ": a Text that names a choice";
        if (!object) FailExpectation(expected, NoObject(name));
        const Text* text = object->GetComponent<Text>();
        if (!text) FailExpectation(expected, ObjectPath(*object) + " has no Text");
        // The whole text must match, and the first matching pair wins, so a repeated text further
        // on is never reached. The button's name is added to the command, so a failed press tells
        // which choice was made.
        for (const auto& [shown, button] : pairs)
            if (text->text == shown) return PressButton(s, fmt::format("{} ({})", command, button), button);
        // Reached only when no pair matched; the failure shows the text that was read, not the
        // list of choices.
        FailExpectation(expected, QuoteScenarioText(text->text));
    };
}

// ---- expectations

ScenarioAction ExpectText(const ScenarioArgs& a) {
    a.Require(2);
    std::string name = a.ObjectName(0);
    std::string text = a.Text(1);
    return [name = std::move(name), text = std::move(text)](ScenarioSession& s) {
        const std::string expected = fmt::format("{} text {}", name, QuoteScenarioText(text));
        GameObject* object = s.FindUnique(name);
        if (!object) FailExpectation(expected, NoObject(name));
        const Text* component = object->GetComponent<Text>();
        if (!component) FailExpectation(expected, ObjectPath(*object) + " has no Text");
        // Compares the stored string exactly, letter case and spaces included, where ExpectNumber
        // reads PlainText.
        if (component->text != text) FailExpectation(expected, QuoteScenarioText(component->text));
        ++s.expectations;
    };
}

// The Texts on NAME and OTHER read the same (the litres pumped and the litres a car asked for).
ScenarioAction ExpectSameText(const ScenarioArgs& a) {
    a.Require(2);
    std::string name = a.ObjectName(0);
    std::string other = a.ObjectName(1);
    return [name = std::move(name), other = std::move(other)](ScenarioSession& s) {
        const std::string expected = fmt::format("{} text as {}", name, other);
        // Returns a copy of the text, and fails under the name it was asked for, so the message
        // shows which of the two objects is at fault.
        const auto read = [&](const std::string& which) {
            GameObject* object = s.FindUnique(which);
            if (!object) FailExpectation(expected, NoObject(which));
            const Text* component = object->GetComponent<Text>();
            if (!component) FailExpectation(expected, ObjectPath(*object) + " has no Text");
            return component->text;
        };
        const std::string first = read(name);
        const std::string second = read(other);
        // Two empty texts are equal and pass.
        if (first != second)
            FailExpectation(expected,
                            fmt::format("{} and {}", QuoteScenarioText(first), QuoteScenarioText(second)));
        ++s.expectations;
    };
}

ScenarioAction ExpectActive(const ScenarioArgs& a) {
    a.Require(2);
    std::string name = a.ObjectName(0);
    const bool active = a.Bool(1);
    return [name = std::move(name), active](ScenarioSession& s) {
        const std::string expected = fmt::format("{} active {}", name, active);
        const GameObject* object = s.FindUnique(name);
        // An object that was never built, or was destroyed, is as not shown as a hidden one.
        const bool seen = object && object->activeInHierarchy();
        // For true, a missing object fails with a message that there is no such object, and a
        // hidden one with "false". For false, both pass.
        if (seen != active) FailExpectation(expected, object ? fmt::format("{}", seen) : NoObject(name));
        ++s.expectations;
    };
}

ScenarioAction ExpectPrefs(const ScenarioArgs& a) {
    a.Require(2);
    std::string key = a.Text(0);
    if (key.empty()) a.Bad(0, "a preference key");
    // Stays empty for the bare word none, which asks that the key be absent, not that its value be
    // 0.
    std::optional<int> value;
    if (!a.IsKeyword(1, "none"))
        value =
            static_cast<int>(a.Whole(1, kIntMin, kIntMax, "a whole number that fits in 32 bits, or none"));
    return [key = std::move(key), value](ScenarioSession& s) {
        const std::string expected = fmt::format("prefs {} {}", key, value ? std::to_string(*value) : "none");
        // HasKey is asked first, so a stored 0 is seen as "0" and a key that was never set as
        // "none". Both sides are then compared in the same form the message prints.
        const std::string seen = Prefs::HasKey(key) ? std::to_string(Prefs::GetInt(key)) : "none";
        if (seen != (value ? std::to_string(*value) : "none")) FailExpectation(expected, seen);
        ++s.expectations;
    };
}

ScenarioAction ExpectFile(const ScenarioArgs& a) {
    a.Require(2);
    std::string name = DataFileName(a, 0);
    enum class Check { Contents, Exists, Missing };
    // Contents is the default, and only a bare exists or missing changes it. The text is read in
    // all three cases but used for Contents alone.
    Check check = Check::Contents;
    if (a.IsKeyword(1, "exists")) check = Check::Exists;
    if (a.IsKeyword(1, "missing")) check = Check::Missing;
    std::string text = a.Text(1);
    return [name = std::move(name), check, text = std::move(text)](ScenarioSession& s) {
        const std::filesystem::path path = s.dataDir() / name;
        // Only a regular file counts, so a folder of that name is reported as missing.
        const bool exists = std::filesystem::is_regular_file(path);
        if (check != Check::Contents) {
            const bool wanted = check == Check::Exists;
            if (exists != wanted)
                FailExpectation(fmt::format("file {} {}", name, wanted ? "exists" : "missing"),
                                exists ? "the file there" : "no such file");
        } else {
            const std::string expected = fmt::format("file {} {}", name, QuoteScenarioText(text));
            const std::optional<std::string> contents = Storage::ReadFile(path);
            if (!contents) FailExpectation(expected, "no such file");
            // Byte for byte, so a missing final line break is a difference.
            if (*contents != text) FailExpectation(expected, QuoteScenarioText(*contents));
        }
        ++s.expectations;
    };
}

// A log line as an expectation names it: the whole line, or with ~"..." a part of it.
struct LogPattern {
    std::string text;
    // False asks for the whole line, true for a part of it.
    bool contains = false;

    std::string Describe() const { return (contains ? "containing " : "") + QuoteScenarioText(text); }
};

// Takes the token as it is, since Text() would refuse the ~"..." form that is allowed here.
LogPattern LogArg(const ScenarioArgs& a, std::size_t i) {
    return LogPattern{a.token(i).text, a.token(i).contains};
}

ScenarioAction ExpectLogCount(const ScenarioArgs& a) {
    // Argument 0 is the word count, which ExpectLog has already recognised, so the pattern is at 1
    // and the number at 2.
    const LogPattern pattern = LogArg(a, 1);
    const long long count = a.Whole(2, 0, kIntMax, "a whole number of lines (0 or more)");
    return [pattern, count](ScenarioSession& s) {
        // Counted over the whole run, not only the lines the capture ring still holds.
        const long long seen = Debug::CountLines(pattern.text, pattern.contains);
        if (seen != count)
            FailExpectation(fmt::format("{} log line{} {}", count, count == 1 ? "" : "s", pattern.Describe()),
                            fmt::format("{}", seen));
        ++s.expectations;
    };
}

ScenarioAction ExpectLog(const ScenarioArgs& a) {
    // Only a bare count with two more words selects the counting form; expect log "count" looks
    // for a line that reads count.
    if (a.size() == 3 && a.IsKeyword(0, "count")) return ExpectLogCount(a);
    a.Require(1);
    const LogPattern pattern = LogArg(a, 0);
    return [pattern](ScenarioSession& s) {
        // The verdict comes from the count over the whole run. The captured lines fetched below
        // serve the message only, and may be fewer than were logged.
        if (Debug::CountLines(pattern.text, pattern.contains) == 0) {
            const std::vector<std::string> lines = Debug::Captured();
            std::string seen = fmt::format("no such line among {} captured", lines.size());
            if (!lines.empty()) seen += " (the last: " + QuoteScenarioText(lines.back()) + ")";
            FailExpectation("a log line " + pattern.Describe(), seen);
        }
        ++s.expectations;
    };
}

ScenarioAction ExpectNoLog(const ScenarioArgs& a) {
    a.Require(1);
    const LogPattern pattern = LogArg(a, 0);
    return [pattern](ScenarioSession& s) {
        // Covers the run up to this step, so a matching line logged later does not fail it; place
        // it after the play it should cover. The line found is quoted in full because the pattern
        // may be only a part of it.
        if (const std::optional<std::string> line = Debug::CountedLine(pattern.text, pattern.contains))
            FailExpectation("no log line " + pattern.Describe(),
                            fmt::format("{} (logged {} time{})", QuoteScenarioText(*line),
                                        Debug::CountLines(pattern.text, pattern.contains),
                                        Debug::CountLines(pattern.text, pattern.contains) == 1 ? "" : "s"));
        ++s.expectations;
    };
}

// Shown, live objects by name (a path, as everywhere) or, with tag:TAG, by tag.
ScenarioAction ExpectCount(const ScenarioArgs& a) {
    a.Require(2);
    const std::string_view kTag = "tag:";
    // Only a bare word can select by tag, so "tag:Car" in quotes is an object name. A tag skips
    // the path rules of ObjectName, and tag: with nothing after it is refused below.
    const bool byTag = !a.token(0).quoted && a.token(0).text.starts_with(kTag);
    std::string name = byTag ? a.Text(0) : a.ObjectName(0);
    if (byTag && name.size() == kTag.size()) a.Bad(0, "an object name or tag:TAG");
    const long long count = a.Whole(1, 0, kIntMax, "a whole number of objects (0 or more)");
    return [name = std::move(name), byTag, count, kTag](ScenarioSession& s) {
        const std::vector<GameObject*> found =
            byTag ? s.FindTagged(std::string_view(name).substr(kTag.size())) : s.FindObjects(name);
        // Hidden objects may be among those found but are left out of the count: with three found
        // and one hidden, expect count sees 2.
        const auto seen = std::count_if(found.begin(), found.end(),
                                        [](const GameObject* o) { return o->activeInHierarchy(); });
        if (seen != count)
            FailExpectation(fmt::format("count {} {}", ClipForMessage(name), count), fmt::format("{}", seen));
        ++s.expectations;
    };
}

ScenarioAction ExpectNear(const ScenarioArgs& a) {
    a.Require(3);
    std::string name = a.ObjectName(0);
    std::string other = a.ObjectName(1);
    const double distance = a.Number(2, 0.0, 1e6, false, "a distance (0 or more)");
    return [name = std::move(name), other = std::move(other), distance](ScenarioSession& s) {
        const std::string expected =
            fmt::format("{} near {} within {:g}", ClipForMessage(name), ClipForMessage(other), distance);
        const GameObject* first = s.FindUnique(name);
        if (!first) FailExpectation(expected, NoObject(name));
        const GameObject* second = s.FindUnique(other);
        if (!second) FailExpectation(expected, NoObject(other));
        // World positions, so parents make no difference. They are widened to double before the
        // subtraction to keep rounding out of the difference.
        const double apart = glm::length(glm::dvec3(first->transform().position()) -
                                         glm::dvec3(second->transform().position()));
        // A distance equal to the limit still holds: objects at (0,0,0) and (3,0,4) are 5 apart
        // and pass within 5.
        if (apart > distance) FailExpectation(expected, fmt::format("{:.3g} apart", apart));
        ++s.expectations;
    };
}

ScenarioAction ExpectTimeScale(const ScenarioArgs& a) {
    a.Require(1);
    const double scale = a.Number(0, 0.0, 1e9, false, "a time scale (0 or more)");
    return [scale](ScenarioSession& s) {
        const double seen = s.runtime()->timeScale;
        // Relative, because pausing uses scales like 0.0001 that an absolute tolerance would not tell from 0.
        if (std::abs(seen - scale) > 1e-6 * std::max(std::abs(seen), std::abs(scale)))
            FailExpectation(fmt::format("timescale {:.7g}", scale), fmt::format("{:.7g}", seen));
        ++s.expectations;
    };
}

ScenarioAction ExpectFill(const ScenarioArgs& a) {
    a.Require(2);
    std::string name = a.ObjectName(0);
    const double fill = a.Number(1, 0.0, 1.0, false, "a fill amount from 0 to 1");
    return [name = std::move(name), fill](ScenarioSession& s) {
        const std::string expected = fmt::format("{} fill {:.7g}", name, fill);
        GameObject* object = s.FindUnique(name);
        if (!object) FailExpectation(expected, NoObject(name));
        const Image* image = object->GetComponent<Image>();
        if (!image) FailExpectation(expected, ObjectPath(*object) + " has no Image");
        // An absolute tolerance, since a fill lies between 0 and 1: with 0.5 expected, 0.505
        // passes and 0.52 fails.
        if (std::abs(image->fillAmount() - fill) > 0.01)
            FailExpectation(expected, fmt::format("{:.7g}", image->fillAmount()));
        ++s.expectations;
    };
}

// The first number written in a Text (a readout such as "Dirt 37%" or "3/6") lies within [LOW, HIGH].
ScenarioAction ExpectNumber(const ScenarioArgs& a) {
    a.Require(3);
    std::string name = a.ObjectName(0);
    const double low = a.Number(1, -1e12, 1e12, false, "a lowest number");
    const double high = a.Number(2, -1e12, 1e12, false, "a highest number");
    // Equal bounds are allowed and ask for exactly that number.
    if (high < low) a.Bad(2, "a highest number not below the lowest");
    return [name = std::move(name), low, high](ScenarioSession& s) {
        const std::string expected =
            fmt::format("{} number from {:g} to {:g}", ClipForMessage(name), low, high);
        GameObject* object = s.FindUnique(name);
        if (!object) FailExpectation(expected, NoObject(name));
        const Text* text = object->GetComponent<Text>();
        if (!text) FailExpectation(expected, ObjectPath(*object) + " has no Text");
        const std::string plain = text->PlainText();
        const auto digit =
            std::find_if(plain.begin(), plain.end(), [](char c) { return c >= '0' && c <= '9'; });
        // The iterator is read in the lines below, so a text without a digit has to fail here.
        if (digit == plain.end()) FailExpectation(expected, "no number in " + QuoteScenarioText(plain));
        // Digits with one decimal point; the commas that group thousands in money ("$1,042") are skipped.
        std::string number = digit != plain.begin() && *(digit - 1) == '-' ? "-" : "";
        // Traced on "$1,042 left": it starts at the 1, skips the comma because a digit follows,
        // takes 042 and stops at the space, giving 1042. "3/6" stops at the slash and gives 3. In
        // "3, 4" the comma is followed by a space, so it ends the number.
        for (auto it = digit; it != plain.end(); ++it) {
            const char c = *it;
            if (c == ',' && it + 1 != plain.end() && it[1] >= '0' && it[1] <= '9') continue;
            if ((c < '0' || c > '9') && c != '.') break;
            number += c;
        }
        // Points are gathered without a limit, but strtod stops at a second one: "1.2.3" is read
        // as 1.2, and the "5." that ends a sentence as 5.
        const double value = std::strtod(number.c_str(), nullptr);
        if (value < low || value > high)
            FailExpectation(expected, fmt::format("{:g} in {}", value, QuoteScenarioText(plain)));
        ++s.expectations;
    };
}

// The local rotation about one axis, as Euler degrees, compared the short way round the circle.
ScenarioAction ExpectAngle(const ScenarioArgs& a) {
    // Three or four arguments are accepted. Other sizes go to Require(3), which then throws the
    // usage error.
    if (a.size() != 4) a.Require(3);
    std::string name = a.ObjectName(0);
    const std::string axis = a.Text(1);
    if (axis != "x" && axis != "y" && axis != "z") a.Bad(1, "an axis: x, y or z");
    // x, y and z become 0, 1 and 2, the places of the axes in the Euler vector. The check above
    // keeps other letters from giving an index outside it.
    const int index = axis[0] - 'x';
    const double degrees = a.Number(2, -1e6, 1e6, false, "an angle in degrees");
    const double within =
        a.size() == 4 ? a.Number(3, 0.0, 180.0, false, "a tolerance from 0 to 180 degrees") : 0.01;
    return [name = std::move(name), axis, index, degrees, within](ScenarioSession& s) {
        const std::string expected = fmt::format("{} angle {} {:g} within {:g}", name, axis, degrees, within);
        GameObject* object = s.FindUnique(name);
        if (!object) FailExpectation(expected, NoObject(name));
        // Read from the local rotation, so turning a parent does not change the result.
        const double seen = Transform::ToEuler(object->transform().localRotation)[index];
        // remainder brings the difference into -180 to 180. Seen 359 against -1 differs by 360 and
        // gives 0; seen 350 against 10 differs by 340 and gives -20. A tolerance of 180 therefore
        // accepts any angle.
        const double off = std::remainder(seen - degrees, 360.0);
        if (std::abs(off) > within) FailExpectation(expected, fmt::format("{:.6g}", seen));
        ++s.expectations;
    };
}

ScenarioAction ExpectScene(const ScenarioArgs& a) {
    a.Require(1);
    std::string scene = a.Text(0);
    if (scene.empty()) a.Bad(0, "a scene name");
    return [scene = std::move(scene)](ScenarioSession& s) {
        const std::string& seen = s.runtime()->activeScene().name();
        // Both names are quoted in the message so that stray spaces or an empty name can be seen.
        if (seen != scene) FailExpectation("scene " + QuoteScenarioText(scene), QuoteScenarioText(seen));
        ++s.expectations;
    };
}

ScenarioAction ExpectSlider(const ScenarioArgs& a) {
    a.Require(2);
    std::string name = a.ObjectName(0);
    const double value = a.Number(1, -1e9, 1e9, false, "a slider value");
    return [name = std::move(name), value](ScenarioSession& s) {
        const std::string expected = fmt::format("{} slider {:.7g}", name, value);
        GameObject* object = s.FindUnique(name);
        if (!object) FailExpectation(expected, NoObject(name));
        const Slider* slider = object->GetComponent<Slider>();
        if (!slider) FailExpectation(expected, ObjectPath(*object) + " has no Slider");
        // The tolerance is 0.01 in the slider's own units, whatever its range, so on a slider from
        // 0 to 1 it is one hundredth of the travel.
        if (std::abs(slider->value() - value) > 0.01)
            FailExpectation(expected, fmt::format("{:.7g}", slider->value()));
        ++s.expectations;
    };
}

// The third level of the tables, reached through expect no. A further negative check needs only a
// row here.
constexpr std::array kExpectNoKinds = {
    ScenarioCommand{"log", "\"TEXT\"|~\"TEXT\"", ScenarioPhase::Anytime, ExpectNoLog},
};

// A row either has a compile function or, like no, a null one and a function that gives the next
// table; the walkers look at `kinds` to tell which. The second column is printed in usage errors,
// and the order of rows is the order in which error messages list the names. File and log checks
// are allowed before start because they read only the data folder and the log.
constexpr std::array kExpectKinds = {
    ScenarioCommand{"text", "NAME \"TEXT\"", ScenarioPhase::Game, ExpectText},
    ScenarioCommand{"active", "NAME true|false", ScenarioPhase::Game, ExpectActive},
    ScenarioCommand{"prefs", "KEY VALUE|none", ScenarioPhase::Game, ExpectPrefs},
    ScenarioCommand{"file", "NAME \"TEXT\"|exists|missing", ScenarioPhase::Anytime, ExpectFile},
    ScenarioCommand{"log", "\"TEXT\"|~\"TEXT\"|count \"TEXT\" N", ScenarioPhase::Anytime, ExpectLog},
    ScenarioCommand{"no", "", ScenarioPhase::Anytime, nullptr,
                    [] { return std::span<const ScenarioCommand>(kExpectNoKinds); }},
    ScenarioCommand{"count", "NAME|tag:TAG N", ScenarioPhase::Game, ExpectCount},
    ScenarioCommand{"near", "NAME OTHER DIST", ScenarioPhase::Game, ExpectNear},
    ScenarioCommand{"timescale", "X", ScenarioPhase::Game, ExpectTimeScale},
    ScenarioCommand{"fill", "NAME X", ScenarioPhase::Game, ExpectFill},
    ScenarioCommand{"number", "NAME LOW HIGH", ScenarioPhase::Game, ExpectNumber},
    ScenarioCommand{"prompt", "\"TEXT\"|none", ScenarioPhase::Game, ExpectPrompt},
    ScenarioCommand{"colour", "NAME red|green|white|#RRGGBB|#RRGGBBAA", ScenarioPhase::Game, ExpectColour},
    ScenarioCommand{"shot", "NAME|none", ScenarioPhase::Game, ExpectShot},
    ScenarioCommand{"stock", "TYPE ID UNITS", ScenarioPhase::Game, ExpectStock},
    ScenarioCommand{"customer", "N state|type|product|offer|patience|animation VALUE", ScenarioPhase::Game,
                    ExpectCustomer},
    ScenarioCommand{"angle", "NAME x|y|z DEGREES [WITHIN]", ScenarioPhase::Game, ExpectAngle},
    ScenarioCommand{"scene", "NAME", ScenarioPhase::Game, ExpectScene},
    ScenarioCommand{"slider", "NAME X", ScenarioPhase::Game, ExpectSlider},
    ScenarioCommand{"music", "TRACK playing|silent|none|starts N", ScenarioPhase::Game, ExpectMusic},
    ScenarioCommand{"car-limit", "N", ScenarioPhase::Game, ExpectCarLimit},
    ScenarioCommand{"remembered", "[KEY +N|-N]...", ScenarioPhase::Game, ExpectRemembered},
    ScenarioCommand{"same-text", "NAME OTHER", ScenarioPhase::Game, ExpectSameText},
    ScenarioCommand{"ad", "interstitial|rewarded|appopen|banner|rect STATE", ScenarioPhase::Game, ExpectAd},
};

// The first word of a line is looked up here. The phase of a group row such as ads or expect is
// not enforced, because Compile judges the row the words finally lead to. A name may appear both
// here and under expect with different meanings: file writes a file here and checks one there.
constexpr std::array kCommands = {
    ScenarioCommand{"seed", "N", ScenarioPhase::SetUp, Seed},
    ScenarioCommand{"dt", "S", ScenarioPhase::SetUp, Dt},
    ScenarioCommand{"prefs", "KEY VALUE", ScenarioPhase::SetUp, SetUpPrefs},
    ScenarioCommand{"file", "NAME \"TEXT\"", ScenarioPhase::SetUp, File},
    ScenarioCommand{"locale", "NAME", ScenarioPhase::SetUp, Locale},
    ScenarioCommand{"network", "on|off", ScenarioPhase::Anytime, Network},
    ScenarioCommand{"start", "SCENE", ScenarioPhase::Start, Start},
    ScenarioCommand{"frames", "N", ScenarioPhase::Game, Frames},
    ScenarioCommand{"wait", "S|S until EXPECTATION", ScenarioPhase::Game, Wait},
    ScenarioCommand{"autoplay", "S|S until EXPECTATION", ScenarioPhase::Game, AutoplayFor},
    ScenarioCommand{"click", "NAME", ScenarioPhase::Game, Click},
    ScenarioCommand{"choose", "NAME \"TEXT\" BUTTON [\"TEXT\" BUTTON]...", ScenarioPhase::Game, Choose},
    ScenarioCommand{"restart", "", ScenarioPhase::Game, Restart},
    ScenarioCommand{"walk-to", "NAME", ScenarioPhase::Game, WalkTo},
    ScenarioCommand{"look-at", "NAME", ScenarioPhase::Game, LookAt},
    ScenarioCommand{"interact", "NAME", ScenarioPhase::Game, InteractWith},
    ScenarioCommand{"serve", "COUNTER", ScenarioPhase::Game, Serve},
    ScenarioCommand{"axis", "NAME VALUE SECONDS", ScenarioPhase::Game, HoldAxis},
    ScenarioCommand{"hold", "KEY SECONDS", ScenarioPhase::Game, HoldKey},
    ScenarioCommand{"press", "KEY", ScenarioPhase::Game, PressKey},
    ScenarioCommand{"pointer", "", ScenarioPhase::Game, nullptr, PointerKinds},
    ScenarioCommand{"customers", "", ScenarioPhase::Game, ListCustomers},
    ScenarioCommand{"customer", "N patience S", ScenarioPhase::Game, SetCustomer},
    ScenarioCommand{"remember", "KEY...", ScenarioPhase::Game, Remember},
    ScenarioCommand{"ads", "", ScenarioPhase::Anytime, nullptr, AdsKinds},
    ScenarioCommand{"app", "", ScenarioPhase::Game, nullptr, AppKinds},
    ScenarioCommand{"expect", "", ScenarioPhase::Anytime, nullptr,
                    [] { return std::span<const ScenarioCommand>(kExpectKinds); }},
};

// Makes the same descent as the scenario's own compile step, but starts inside the expect table.
// Phases are not checked, because both callers, wait and autoplay, already need a started game.
ScenarioAction CompileExpectation(const std::string& label, const std::vector<ScenarioToken>& words) {
    std::span<const ScenarioCommand> table = kExpectKinds;
    std::string kind = label;
    std::size_t used = 0;
    while (true) {
        // Also reached when the words stop at a group, as in wait 2 until no.
        if (used == words.size()) throw ScenarioError(kind + " needs an expectation, e.g. active NAME true");
        const ScenarioToken& word = words[used++];
        const ScenarioCommand* found = nullptr;
        for (const ScenarioCommand& c : table)
            if (!word.contains && word.text == c.name) found = &c;
        if (!found)
            throw ScenarioError(fmt::format("{}: no expectation '{}'", kind, ClipForMessage(word.text)));
        kind += " " + std::string(found->name);
        if (!found->kinds) {
            // For wait 2 until no log "Saved" the label is now wait 2 until no log and only the
            // quoted text is passed on, so the expectation's own argument errors show the full
            // command.
            return found->compile(ScenarioArgs(
                kind, found->usage, {words.begin() + static_cast<std::ptrdiff_t>(used), words.end()}));
        }
        table = found->kinds();
    }
}

}  // namespace

std::span<const ScenarioCommand> ScenarioCommands() {
    // The table is a constant with static lifetime, so the span stays valid for as long as the
    // program runs.
    return kCommands;
}
