/*
 * Turns the command line into an Options value through one table of flags, which also feeds the
 * help text. ParseOptions looks each argument up by name, settles where its value comes from, and
 * hands it to that row's `apply`, which stores it and answers with an error line or an empty
 * string. The first error ends parsing. CheckCombination runs only after all arguments were taken,
 * because it needs the final set whatever order they were typed in.
 */
#include "app/Options.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>

#include "app/AdsSetting.h"
#include "app/Parsing.h"
#include "app/Startup.h"
#include "platform/Format.h"
#include "platform/Runtime.h"

namespace {

// An empty `value` is what tells ParseOptions that the flag takes none, so the placeholder decides
// parsing as well as the help text. `apply` is a plain function pointer, so a row's lambda cannot
// capture anything.
struct Flag {
    std::string_view name;
    std::string_view value;  // placeholder shown in --help; empty for a flag without a value
    std::string_view help;
    // Stores the value; returns the error line, or an empty string when the value is good.
    std::string (*apply)(Options&, std::string_view value);
};

// Builds the shared error line: "--frames", "a whole number (0 or more)" and "x" give "--frames
// needs a whole number (0 or more), got 'x'".
std::string Got(std::string_view flag, std::string_view needs, std::string_view value) {
    return fmt::format("{} needs {}, got '{}'", flag, needs, ClipForMessage(value));
}

// Rows store the value before calling this, so after an error the options already hold the empty
// value.
std::string NonEmpty(std::string_view flag, std::string_view needs, std::string_view value) {
    return value.empty() ? Got(flag, needs, value) : std::string();
}

// --help lists the rows in this order. A flag given twice runs its row twice: a stored value is
// replaced by the later one, while --load-async appends.
const std::array kFlags = {
    Flag{"--help", "", "show this help and exit",
         [](Options& o, std::string_view) {
             o.help = true;
             return std::string();
         }},
    Flag{"--version", "", "print the version and exit",
         [](Options& o, std::string_view) {
             o.version = true;
             return std::string();
         }},
    Flag{"--headless", "", "run without a window, on a fixed step",
         [](Options& o, std::string_view) {
             o.headless = true;
             return std::string();
         }},
    Flag{"--data-dir", "DIR", "keep preferences and saves in DIR (created if missing)",
         [](Options& o, std::string_view v) {
             o.dataDir = std::filesystem::path(v);
             return NonEmpty("--data-dir", "a folder", v);
         }},
    Flag{"--seed", "N", "seed of the random generator (default 0)",
         [](Options& o, std::string_view v) {
             const auto seed = ParseUnsigned(v);
             // The upper bound in the message is 2^64-1. A larger number does not wrap round: the
             // parser returns nothing for it.
             if (!seed) return Got("--seed", "a whole number from 0 to 18446744073709551615", v);
             o.seed = *seed;
             return std::string();
         }},
    Flag{"--dt", "S", "fixed step of a headless frame in seconds (default 1/60)",
         [](Options& o, std::string_view v) {
             // The runtime clamps longer steps, so a larger --dt would silently run slower than asked.
             const auto dt = ParseNumber(v);
             // Compared as a double, before the narrowing to float. The limits are constants but
             // the message spells them out, so changing either constant means changing the text
             // too.
             if (!dt || *dt < kMinStep || *dt > Runtime::kMaxDeltaTime)
                 return Got("--dt", "a step in seconds from 0.000001 to 0.1", v);
             o.dt = static_cast<float>(*dt);
             return std::string();
         }},
    Flag{"--frames", "N", "stop after N frames",
         [](Options& o, std::string_view v) {
             const auto frames = ParseWhole(v);
             // 0 is accepted and stays distinct from no --frames at all: CheckCombination asks
             // whether the optional holds a value, so "--autoplay --frames 0" is still refused.
             if (!frames || *frames < 0) return Got("--frames", "a whole number (0 or more)", v);
             o.frames = *frames;
             return std::string();
         }},
    Flag{"--seconds", "S", "stop after S seconds of game time",
         [](Options& o, std::string_view v) {
             const auto seconds = ParseNumber(v);
             // ParseNumber has to refuse nan beforehand, because nan would pass both comparisons
             // here.
             if (!seconds || *seconds < 0.0 || *seconds > kMaxGameSeconds)
                 return Got("--seconds", "a number of game seconds from 0 to 1000000000", v);
             o.seconds = *seconds;
             return std::string();
         }},
    Flag{"--scene", "NAME", "start in scene NAME instead of the first scene",
         [](Options& o, std::string_view v) {
             o.scene = std::string(v);
             return NonEmpty("--scene", "a scene name", v);
         }},
    Flag{"--load-async", "[FROM:]SCENE",
         "once the scene (FROM) has run 30 frames, load SCENE in the background; repeatable, in order",
         [](Options& o, std::string_view v) {
             o.loadAsync.emplace_back(v);
             // Only the part after the first colon must have text: "A:B" tests "B", "A:" tests
             // nothing and fails, and ":B" passes with an empty FROM, which LoadSequence takes as
             // whichever scene is active. The entry is stored whole and split again there, so both
             // places must keep cutting at the first colon.
             const std::string_view scene =
                 v.substr(v.find(':') == std::string_view::npos ? 0 : v.find(':') + 1);
             return NonEmpty("--load-async", "a scene name", scene);
         }},
    Flag{"--scenario", "FILE", "play the scenario FILE and check its expectations (docs/scenarios.md)",
         [](Options& o, std::string_view v) {
             o.scenario = std::filesystem::path(v);
             return NonEmpty("--scenario", "a file", v);
         }},
    Flag{"--locale", "NAME", "format money for locale NAME, e.g. de_DE (default: from the environment)",
         [](Options& o, std::string_view v) {
             o.locale = std::string(v);
             // A typo would otherwise quietly show dollars.
             if (!Format::IsKnownLocale(v))
                 return Got("--locale", "a locale with money formats, e.g. en_US, de_DE or C", v);
             return std::string();
         }},
    Flag{"--network", "auto|on|off",
         "auto asks the system whether the network is reachable (the default; scenarios start on); "
         "on and off force it",
         [](Options& o, std::string_view v) {
             o.network = ParseNetworkMode(v);
             // Asks whether a mode is present, not which one, so a mode whose value is zero still
             // counts as good.
             return o.network ? std::string() : Got("--network", "auto, on or off", v);
         }},
    Flag{
        "--ads", "off|sim[:K=V,...]",
        "no adverts (default headless) or the simulated advert provider (default in the window), keys "
        "fill=F (0.8), latency=A-B (0.3-2 s), showfail=P (0.02), seed=N, testing=0|1, child=0|1, openads=0|1",
        [](Options& o, std::string_view v) {
            std::string error;
            // The message in `error` alone decides the outcome; an empty `o.ads` is not treated as
            // a failure here.
            o.ads = ParseAdsSetting(v, error);
            return error;
        }},
    Flag{"--quiet", "", "do not echo log lines to the console",
         [](Options& o, std::string_view) {
             o.quiet = true;
             return std::string();
         }},
    Flag{"--autoplay", "",
         "the autoplay player plays from the first scene (the network on unless --network says otherwise) "
         "until shop level 5 or 7200 game seconds, or for exactly --seconds S, checking the game's rules as "
         "it goes; prints one summary line",
         [](Options& o, std::string_view) {
             o.autoplay = true;
             return std::string();
         }},
    Flag{"--finish-frames", "", "in a window, wait for each frame to be drawn before the next (for timings)",
         [](Options& o, std::string_view) {
             o.finishFrames = true;
             return std::string();
         }},
    Flag{"--screenshot", "FILE", "write the last frame (frame N with --frames N) as a PNG to FILE and exit",
         [](Options& o, std::string_view v) {
             o.screenshot = std::filesystem::path(v);
             return NonEmpty("--screenshot", "a file", v);
         }},
    Flag{"--shots", "DIR",
         "in the window, save a PNG of each scene's first frame and each level-unlocked screen into DIR "
         "(001-Consent.png, ...) and play on",
         [](Options& o, std::string_view v) {
             o.shots = std::filesystem::path(v);
             return NonEmpty("--shots", "a folder", v);
         }},
};

// Matches the whole name, so abbreviations such as --sec are unknown flags. The pointer leads into
// the static table and stays valid for the whole run.
const Flag* FindFlag(std::string_view name) {
    for (const Flag& f : kFlags)
        if (f.name == name) return &f;
    return nullptr;
}

// Combinations that cannot mean what the user hoped, caught before anything runs.
std::string CheckCombination(const Options& o) {
    // The first conflict found is the one reported, so the order of these tests chooses the
    // message: --screenshot with both --headless and --scenario complains about --headless.
    if (o.screenshot && o.headless) return "--screenshot draws in the window: leave out --headless";
    if (o.screenshot && o.scenario) return "--screenshot draws in the window: leave out --scenario";
    if (o.shots && o.headless) return "--shots draws in the window: leave out --headless";
    if (o.shots && o.scenario) return "--shots draws in the window: leave out --scenario";
    if (o.autoplay && o.scenario) return "--autoplay and --scenario both play the game: choose one";
    if (o.autoplay && o.frames) return "--autoplay plays game time: use --seconds, not --frames";
    if (o.autoplay && o.screenshot) return "--autoplay takes no screenshot: leave out --screenshot";
    if (o.autoplay && !o.loadAsync.empty()) return "--autoplay loads its own scenes: leave out --load-async";
    // The remaining tests all concern --scenario, so a run without one is finished here.
    if (!o.scenario) return {};
    if (o.frames) return "--scenario plays its own frames: leave out --frames";
    if (o.seconds) return "--scenario plays its own frames: leave out --seconds";
    if (o.scene) return "--scenario chooses its scene with 'start': leave out --scene";
    if (!o.loadAsync.empty()) return "--scenario chooses its scenes with 'start': leave out --load-async";
    return {};
}

}  // namespace

// On an error the returned options hold whatever was stored up to that point, so callers must look
// at ok() before using them. --help and --version do not stop the walk: "--help --bogus" still
// ends in the unknown flag error.
ParsedOptions ParseOptions(std::span<const std::string_view> args) {
    ParsedOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Values are consumed together with their flag further down, so a bare word seen here
        // belongs to no flag: "--quiet x" fails on x.
        if (!arg.starts_with("--")) {
            parsed.error = fmt::format("unexpected argument '{}' (see --help)", ClipForMessage(arg));
            return parsed;
        }
        // Without '=' the position is npos and substr returns the whole argument, so `name` is
        // right in both forms. Only the first '=' splits: "--ads=sim:fill=0.5" has the value
        // "sim:fill=0.5".
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const Flag* flag = FindFlag(name);
        if (!flag) {
            parsed.error = fmt::format("unknown flag '{}' (see --help)", ClipForMessage(name));
            return parsed;
        }
        std::string_view value;
        if (flag->value.empty()) {
            // The '=' itself is refused, even with nothing after it, as in "--quiet=".
            if (equals != std::string_view::npos) {
                parsed.error =
                    fmt::format("{} takes no value, got '{}'", name, ClipForMessage(arg.substr(equals + 1)));
                return parsed;
            }
        } else if (equals != std::string_view::npos) {
            // This form can carry an empty value, which is left to the row to judge, and it is the
            // way to pass a value that begins with "--".
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
            // A following flag is not taken as the value: "--data-dir --headless" is a forgotten folder.
            value = args[++i];
        } else {
            // Reached at the end of the arguments or in front of another flag: "--frames --quiet"
            // gives "--frames needs a value (--frames N)".
            parsed.error = fmt::format("{} needs a value ({} {})", name, name, flag->value);
            return parsed;
        }
        parsed.error = flag->apply(parsed.options, value);
        if (!parsed.ok()) return parsed;
    }
    parsed.error = CheckCombination(parsed.options);
    return parsed;
}

std::string HelpText() {
    std::string text =
        "usage: roadstop [flags]\n"
        "Roadstop, a roadside fuel-station game.\n\n";
    // Used for measuring as well as printing, so the column width cannot drift from the text put
    // into it.
    const auto left = [](const Flag& f) {
        return f.value.empty() ? std::string(f.name) : fmt::format("{} {}", f.name, f.value);
    };
    // The widest left part must be known before the first row is written. In the format below the
    // inner braces take `width` as the padding of the column.
    std::size_t width = 0;
    for (const Flag& f : kFlags)
        width = std::max(width, left(f).size());
    for (const Flag& f : kFlags)
        text += fmt::format("  {:<{}} {}\n", left(f), width, f.help);
    return text;
}
