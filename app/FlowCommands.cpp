/*
 * Builds the scenario actions that check music, the car limit and preferences. Each builder
 * validates its arguments at once and returns a lambda that owns copies of what it needs and looks
 * up the live game only when it runs. Remember writes its notes into the session and
 * ExpectRemembered reads them, so it has to run first. An expectation that holds adds one to the
 * session's count; one that does not goes to FailExpectation, and the code after such a call
 * counts on it not returning.
 */
#include "app/FlowCommands.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "app/Parsing.h"
#include "app/ScenarioSession.h"
#include "core/AudioController.h"
#include "forecourt/CarSpawningSystem.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioSystem.h"

namespace {

constexpr long long kIntMax = std::numeric_limits<int>::max();

// What the music source does, as the scenario words it: "track 0 playing", "track 0 silent" (muted),
// "none" (nothing plays on it), or that there is no sound player.
std::string MusicNow() {
    const AudioController* audio = AudioController::instance.get();
    if (!audio || !audio->musicSource) return "no sound player";
    const AudioSource& source = *audio->musicSource;
    // Playing is tested before mute, so a muted track that still runs reads as silent, while a
    // stopped source reads as none whether muted or not.
    if (!source.isPlaying() || audio->currentLoop < 0) return "none";
    return fmt::format("track {} {}", audio->currentLoop, source.mute() ? "silent" : "playing");
}

// How many times a music track has been started since the game started (a scenario's runtime plays
// on the null device, which counts every clip it was asked to play): a scene asking for the track
// already playing starts none.
long long MusicStarts(Runtime& rt) {
    const AudioController* audio = AudioController::instance.get();
    if (!audio) return 0;
    const auto& played = rt.Get<AudioSystem>().nullDevice().played;
    long long starts = 0;
    // The device counts by clip name, so the names in the list must differ for the sum to be
    // right. Two starts of one track and one of another give 3; empty slots are skipped.
    for (const ClipRef& clip : audio->musicClips)
        if (clip)
            if (const auto it = played.find(clip->name); it != played.end()) starts += it->second;
    return starts;
}

}  // namespace

ScenarioAction ExpectMusic(const ScenarioArgs& a) {
    // The keyword forms are tried first because the last form reads argument 0 as a track number.
    if (a.size() == 1 && a.IsKeyword(0, "none")) {
        return [](ScenarioSession& s) {
            const std::string seen = MusicNow();
            // A missing sound player also satisfies none, since no music can be playing then.
            if (seen != "none" && seen != "no sound player") FailExpectation("music none", seen);
            ++s.expectations;
        };
    }
    if (a.size() == 2 && a.IsKeyword(0, "starts")) {
        const long long count = a.Whole(1, 0, kIntMax, "a whole number of starts (0 or more)");
        return [count](ScenarioSession& s) {
            Runtime* rt = s.runtime();
            // Without a runtime the count is 0, so "starts 0" holds before a launch.
            const long long seen = rt ? MusicStarts(*rt) : 0;
            if (seen != count)
                FailExpectation(
                    fmt::format("music started {} time{} since the launch", count, count == 1 ? "" : "s"),
                    fmt::format("{} ({} now)", seen, MusicNow()));
            ++s.expectations;
        };
    }
    a.Require(2);
    const long long track = a.Whole(0, 0, kIntMax, "a music track (0 or more), none or starts");
    if (!a.IsKeyword(1, "playing") && !a.IsKeyword(1, "silent")) a.Bad(1, "playing or silent");
    // Must be worded exactly as MusicNow words it, because the two are compared as text: the
    // arguments 2 silent become "track 2 silent".
    const std::string wanted = fmt::format("track {} {}", track, a.Text(1));
    return [wanted](ScenarioSession& s) {
        const std::string seen = MusicNow();
        if (seen != wanted) FailExpectation("music " + wanted, seen);
        ++s.expectations;
    };
}

ScenarioAction ExpectCarLimit(const ScenarioArgs& a) {
    a.Require(1);
    const long long limit = a.Whole(0, 0, kIntMax, "a whole number of cars (0 or more)");
    return [limit](ScenarioSession& s) {
        const std::string expected = fmt::format("car-limit {}", limit);
        // Looked up when the action runs, since the spawner need not exist while the script is
        // being read.
        const CarSpawningSystem* spawner = CarSpawningSystem::Instance.get();
        if (!spawner) FailExpectation(expected, "no car spawner");
        if (spawner->amountOfcars != limit) FailExpectation(expected, std::to_string(spawner->amountOfcars));
        ++s.expectations;
    };
}

ScenarioAction Remember(const ScenarioArgs& a) {
    (void)a.token(0);  // at least one key (usage otherwise)
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < a.size(); ++i) {
        keys.push_back(a.Text(i));
        if (keys.back().empty()) a.Bad(i, "a preference key");
    }
    return [keys = std::move(keys)](ScenarioSession& s) {
        s.game("remember");
        // A key without a value is noted as empty, which keeps it apart from one that holds 0.
        // Noting a key again replaces its old value, and notes on other keys stay.
        for (const std::string& key : keys)
            s.remembered[key] = Prefs::HasKey(key) ? std::optional<int>(Prefs::GetInt(key)) : std::nullopt;
    };
}

ScenarioAction ExpectRemembered(const ScenarioArgs& a) {
    // KEY +N / KEY -N pairs: those keys have moved on by N from what was noted (a reward paid).
    if (a.size() % 2 != 0) throw ScenarioError("usage: expect remembered [KEY +N|-N]...");
    // Holds only the keys expected to change. All other remembered keys must be unchanged: with
    // 500 cash and 10 gold noted, a pair of +200 for cash passes at 700 and 10 but fails if gold
    // has moved too.
    std::map<std::string, long long> moved;
    for (std::size_t i = 0; i < a.size(); i += 2) {
        const std::string key = a.Text(i);
        const std::string delta = a.Text(i + 1);
        // The sign is required and a lone sign is refused; only the digits after it are parsed, so
        // -200 is read as 200 and negated below.
        const auto n = delta.size() > 1 && (delta[0] == '+' || delta[0] == '-')
                           ? ParseWhole(std::string_view(delta).substr(1))
                           : std::nullopt;
        if (!n) a.Bad(i + 1, "a change such as +8 or -200");
        // If a key is given twice, the last change counts.
        moved[key] = delta[0] == '-' ? -*n : *n;
    }
    return [moved = std::move(moved)](ScenarioSession& s) {
        // Fails when nothing was noted, because the loop below would otherwise pass without
        // comparing anything.
        if (s.remembered.empty())
            FailExpectation("remembered preferences", "none: put remember KEY... before");
        const auto text = [](bool has, long long v) { return has ? std::to_string(v) : std::string("none"); };
        // The main loop walks the remembered keys only, so a named key that was never noted has to
        // be caught here.
        for (const auto& [key, delta] : moved)
            if (!s.remembered.contains(key))
                FailExpectation(fmt::format("prefs {} remembered", key), "it was not: remember it too");
        for (const auto& [key, value] : s.remembered) {
            const bool had = value.has_value();
            long long expected = value.value_or(0);
            std::string as = "as remembered";
            if (const auto it = moved.find(key); it != moved.end()) {
                // A change needs a number to start from, so a key noted without a value cannot
                // have one.
                if (!had) FailExpectation(fmt::format("prefs {} remembered with a value", key), "none");
                expected += it->second;
                as = fmt::format("as remembered {:+}", it->second);
            }
            const bool has = Prefs::HasKey(key);
            const long long now = has ? Prefs::GetInt(key) : 0;
            // Presence is compared as well as value: a key that was unset and now holds 0 reads as
            // 0 both times, yet it has changed.
            if (has != had || now != expected)
                FailExpectation(fmt::format("prefs {} {} {}", key, text(had, expected), as), text(has, now));
        }
        // Counts once for the whole command, however many keys it compared.
        ++s.expectations;
    };
}
