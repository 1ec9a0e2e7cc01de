/*
 * Turns the `ads` and `app` scenario commands and the advert expectation into actions. Each
 * builder checks its arguments at once and returns a lambda that runs later against the session,
 * carrying copies of the parsed values. The set-up commands only write the session's advert
 * configuration, while those of the game phase work on the running game. Commands that close an
 * advert run one more frame, so that the closed event reaches its listeners before the next
 * command.
 */
#include "app/AdCommands.h"

#include <fmt/format.h>

#include <array>
#include <chrono>

#include "ads/AppOpenAdManager.h"
#include "app/AdsSetting.h"
#include "app/Parsing.h"
#include "app/ScenarioSession.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/ads/SimAdProvider.h"

namespace {

// Bounds the wait in AdsWatch, so a countdown that never reaches zero cannot hold the scenario for
// ever.
constexpr double kLongestCardSeconds = 60.0;

SimAdProvider& Provider(ScenarioSession& s, std::string_view command) {
    return s.game(command).Get<SimAdProvider>();
}

ScenarioAction AdsOff(const ScenarioArgs& a) {
    a.Require(0);
    // Puts the default configuration back, replacing whatever an earlier `ads sim` set.
    return [](ScenarioSession& s) { s.ads = SimAdConfig{}; };
}

ScenarioAction AdsSim(const ScenarioArgs& a) {
    // The argument is optional, so the count is enforced only when there are too many.
    if (a.size() > 1) a.Require(1);
    SimAdConfig config;
    // Set before the keys are read, so a bare `ads sim` switches the provider on with its default
    // settings.
    config.enabled = true;
    if (a.size() == 1) {
        std::string error;
        // A bad key is reported while the command is being built, with the parser's own message
        // after the command name.
        if (!ParseSimKeys(a.Text(0), config, error)) throw ScenarioError("ads sim: " + error);
    }
    return [config](ScenarioSession& s) { s.ads = config; };
}

ScenarioAction AdsNext(const ScenarioArgs& a) {
    a.Require(1);
    AdOutcome outcome = AdOutcome::Fill;
    if (a.IsKeyword(0, "ok"))
        outcome = AdOutcome::Fill;
    else if (a.IsKeyword(0, "nofill"))
        outcome = AdOutcome::NoFill;
    else if (a.IsKeyword(0, "fail"))
        outcome = AdOutcome::Fail;
    else
        a.Bad(0, "ok, nofill or fail");
    return [outcome](ScenarioSession& s) { Provider(s, "ads next").ScriptNext(outcome); };
}

// Frames until the card's countdown has run out (its close button works, a rewarded advert has paid
// out), then its close button, then one frame for the closed event.
ScenarioAction AdsWatch(const ScenarioArgs& a) {
    a.Require(0);
    return [](ScenarioSession& s) {
        Runtime& rt = s.game("ads watch");
        SimAdProvider& ads = rt.Get<SimAdProvider>();
        if (ads.screen().card == AdCard::None)
            FailExpectation("ads watch: a full-screen advert on screen", "none");
        double ran = 0.0;
        // Time is counted in steps of s.dt: with a dt of 0.02 the cap is reached after about 3000
        // frames.
        while (ads.screen().secondsLeft > 0.0 && ran < kLongestCardSeconds) {
            s.RunFrames("ads watch", 1);
            ran += s.dt;
        }
        ads.CloseCard();
        s.RunFrames("ads watch", 1);
    };
}

ScenarioAction AdsClose(const ScenarioArgs& a) {
    a.Require(0);
    return [](ScenarioSession& s) {
        SimAdProvider& ads = Provider(s, "ads close");
        if (ads.screen().card == AdCard::None)
            FailExpectation("ads close: a full-screen advert on screen", "none");
        // Closes without waiting for the countdown, where `ads watch` lets it run out first.
        ads.CloseCardNow();
        s.RunFrames("ads close", 1);
    };
}

// Whatever an advert request put on screen, closed: the full-screen card at once (as `ads close`), or
// else the in-house panel by its close button; a request that showed neither fails.
ScenarioAction AdsDismiss(const ScenarioArgs& a) {
    a.Require(0);
    return [](ScenarioSession& s) {
        constexpr std::string_view kCommand = "ads dismiss";
        SimAdProvider& ads = Provider(s, kCommand);
        // The card is looked at first; the in-house panel counts only when no card is up.
        if (ads.screen().card != AdCard::None) {
            ads.CloseCardNow();
            s.RunFrames(kCommand, 1);
            return;
        }
        const GameObject* panel = s.FindUnique("BigPanel");
        GameObject* close = s.FindUnique("BigCloseButton");
        Button* button = close ? close->GetComponent<Button>() : nullptr;
        // The order of the tests matters: button is null whenever close is, so testing it first
        // keeps close->activeInHierarchy() from running on a null pointer.
        if (!panel || !panel->activeInHierarchy() || !button || !close->activeInHierarchy())
            FailExpectation("ads dismiss: a full-screen advert or the in-house panel on screen", "neither");
        if (!button->Press())
            FailExpectation("ads dismiss: BigCloseButton to close the in-house panel", "no reaction");
        s.RunFrames(kCommand, 1);
    };
}

// "+4h", "+3h59m", "+90s", "+1h30m15s".
std::optional<std::chrono::seconds> ParseDuration(std::string_view text) {
    // The shortest valid text has three characters: the plus, one digit and a unit.
    if (!text.starts_with('+') || text.size() < 3) return std::nullopt;
    text.remove_prefix(1);
    long long total = 0;
    // Each pass takes one number and its unit off the front: "+1h30m15s" adds 3600, 1800 and 15 to
    // give 5415 seconds. Units may come in any order and may repeat, so "+5s5s" is 10 seconds.
    while (!text.empty()) {
        std::size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        // Refuses a missing number, a number with no unit after it, and more than nine digits. The
        // last keeps one term below 3.6e12, far inside a long long.
        if (digits == 0 || digits == text.size() || digits > 9) return std::nullopt;
        const auto n = ParseWhole(text.substr(0, digits));
        if (!n) return std::nullopt;
        const char unit = text[digits];
        // A scale of 0 marks an unknown unit, which the next line refuses.
        const long long scale = unit == 'h' ? 3600 : unit == 'm' ? 60 : unit == 's' ? 1 : 0;
        if (scale == 0) return std::nullopt;
        total += *n * scale;
        text.remove_prefix(digits + 1);
    }
    return std::chrono::seconds(total);
}

ScenarioAction AdsClock(const ScenarioArgs& a) {
    a.Require(1);
    const auto duration = ParseDuration(a.Text(0));
    // Relies on Bad not returning, since the line below dereferences the duration.
    if (!duration) a.Bad(0, "a duration such as +4h, +3h59m or +90s");
    return [d = *duration](ScenarioSession& s) {
        s.game("ads clock");
        // Offsets add up: +3h59m and then +1m move the clock by 4 h, the age at which an advert
        // loaded just before stops being available.
        AppOpenAdManager::Instance().clockOffset += d;
    };
}

ScenarioAction AppPause(const ScenarioArgs& a) {
    a.Require(0);
    return [](ScenarioSession& s) { s.game("app pause").SetApplicationPause(true); };
}

ScenarioAction AppResume(const ScenarioArgs& a) {
    a.Require(0);
    // A resume is what makes AdMobManager consider an app-open advert, so a test of one pauses
    // first and then resumes.
    return [](ScenarioSession& s) { s.game("app resume").SetApplicationPause(false); };
}

// Each row gives the command word, its usage text, the phase it belongs to and its builder; a new
// command needs a row here to be found.
constexpr std::array kAdsKinds = {
    ScenarioCommand{"off", "", ScenarioPhase::SetUp, AdsOff},
    ScenarioCommand{"sim", "[fill=F,latency=A-B,showfail=P,seed=N,testing=0|1,child=0|1,openads=0|1]",
                    ScenarioPhase::SetUp, AdsSim},
    ScenarioCommand{"next", "ok|nofill|fail", ScenarioPhase::Game, AdsNext},
    ScenarioCommand{"watch", "", ScenarioPhase::Game, AdsWatch},
    ScenarioCommand{"close", "", ScenarioPhase::Game, AdsClose},
    ScenarioCommand{"dismiss", "", ScenarioPhase::Game, AdsDismiss},
    ScenarioCommand{"clock", "+DURATION", ScenarioPhase::Game, AdsClock},
};

constexpr std::array kAppKinds = {
    ScenarioCommand{"pause", "", ScenarioPhase::Game, AppPause},
    ScenarioCommand{"resume", "", ScenarioPhase::Game, AppResume},
};

}  // namespace

std::span<const ScenarioCommand> AdsKinds() {
    // The table has static storage, so the span stays valid after the return.
    return kAdsKinds;
}

std::span<const ScenarioCommand> AppKinds() {
    return kAppKinds;
}

ScenarioAction ExpectAd(const ScenarioArgs& a) {
    a.Require(2);
    static constexpr std::array<std::pair<const char*, AdKind>, 5> kKinds = {
        {{"interstitial", AdKind::Interstitial},
         {"rewarded", AdKind::Rewarded},
         {"appopen", AdKind::AppOpen},
         {"banner", AdKind::Banner},
         {"rect", AdKind::Rect}}};
    std::optional<AdKind> kind;
    // Goes through all the names without stopping early; they differ, so at most one matches.
    for (const auto& [name, k] : kKinds)
        if (a.IsKeyword(0, name)) kind = k;
    if (!kind) a.Bad(0, "interstitial, rewarded, appopen, banner or rect");
    std::optional<AdState> state;
    // The accepted words come from AdStateName, which also writes the failure text, so script and
    // message use the same spelling.
    for (AdState st : {AdState::None, AdState::Loading, AdState::Loaded, AdState::Failed, AdState::Showing,
                       AdState::Shown, AdState::Hidden})
        if (a.IsKeyword(1, AdStateName(st))) state = st;
    if (!state) a.Bad(1, "none, loading, loaded, failed, showing, shown or hidden");
    // Copied into a string that the action owns, because the action runs after this call has
    // returned.
    const std::string what = a.token(0).text;
    return [kind = *kind, state = *state, what](ScenarioSession& s) {
        const std::string expected = fmt::format("ad {} {}", what, AdStateName(state));
        Runtime* rt = s.runtime();
        // With no runtime yet, each kind reads as None, so expecting `none` passes before the game
        // has started.
        const AdState seen = rt ? rt->Get<SimAdProvider>().state(kind) : AdState::None;
        if (seen != state) FailExpectation(expected, AdStateName(seen));
        ++s.expectations;
    };
}
