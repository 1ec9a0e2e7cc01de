/*
 * Turns the JSON text of one animator file into an AnimatorController, and samples keyframes.
 * Parse wraps ParseController, which reads parameters, clips, states and the default state in that
 * order, so that the names a state uses are there to look up. Names become indices into the
 * controller's vectors, so those vectors must keep their order afterwards. Bad data is raised as
 * an AnimationDataError, and no half-built controller is returned. SampleKeys relies on what
 * ReadKeys has checked: key times that rise strictly.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/DataReader.h"

namespace {

using nlohmann::json;

// The code after each r.Fail counts on it not returning. Strictly rising times matter to
// SampleKeys, which divides by the gap between neighbouring keys. An empty list is refused, so an
// empty vector in a ClipTrack means that the file gave no such keys.
std::vector<Keyframe> ReadKeys(const DataReader& r, const json& v, const std::string& field, float length) {
    r.List(v, field);
    if (v.empty()) r.Fail(field, "expected at least one key");
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string kf = DataReader::Index(field, i);
        const json& k = v[i];
        if (!k.is_array() || k.size() != 4) r.Fail(kf, "expected [time, x, y, z]");
        Keyframe key;
        key.time = r.NumberAtLeast(k[0], DataReader::Index(kf, 0), 0.0f, false);
        // The small margin forgives rounding: with a length of 1, a key at 1.00005 passes and one
        // at 1.001 fails.
        if (key.time > length + 1e-4f)
            r.Fail(DataReader::Index(kf, 0), fmt::format("after the clip's length {}", length));
        if (!keys.empty() && key.time <= keys.back().time)
            r.Fail(DataReader::Index(kf, 0), "keys must come in rising order of time");
        key.value = {r.Number(k[1], DataReader::Index(kf, 1)), r.Number(k[2], DataReader::Index(kf, 2)),
                     r.Number(k[3], DataReader::Index(kf, 3))};
        keys.push_back(key);
    }
    return keys;
}

// Finds the path's index or appends it. The list belongs to the controller, so clips that move the
// same path share one index. Indices are handed out instead of pointers because a later push_back
// may move the elements.
int Binding(AnimatorController& c, const std::string& path) {
    for (std::size_t i = 0; i < c.bindings.size(); ++i)
        if (c.bindings[i].path == path) return static_cast<int>(i);
    c.bindings.push_back(AnimatorBinding{path});
    return static_cast<int>(c.bindings.size() - 1);
}

AnimationClip ReadClip(const DataReader& r, AnimatorController& c, const std::string& name, const json& v,
                       const std::string& field) {
    r.Object(v, field);
    r.Known(v, field, {"length", "loop", "rootVelocity", "rootTurn", "tracks", "events"});
    AnimationClip clip;
    clip.name = name;
    clip.length =
        r.NumberAtLeast(r.Member(v, field, "length"), DataReader::Join(field, "length"), 0.0f, true);
    if (const json* loop = r.Optional(v, "loop")) clip.loop = r.Flag(*loop, DataReader::Join(field, "loop"));
    if (const json* rv = r.Optional(v, "rootVelocity"))
        clip.rootVelocity = r.Vector(*rv, DataReader::Join(field, "rootVelocity"));
    if (const json* rt = r.Optional(v, "rootTurn"))
        clip.rootTurn = r.Number(*rt, DataReader::Join(field, "rootTurn"));
    if (const json* tracks = r.Optional(v, "tracks")) {
        const std::string tf = DataReader::Join(field, "tracks");
        r.List(*tracks, tf);
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            const std::string f = DataReader::Index(tf, i);
            const json& t = r.Object((*tracks)[i], f);
            r.Known(t, f, {"path", "rotation", "position"});
            const std::string path = r.Text(r.Member(t, f, "path"), DataReader::Join(f, "path"), true);
            ClipTrack track;
            track.binding = Binding(c, path);
            // Runs before this track is added, so a match can only be an earlier track of the same
            // clip; another clip may use the path freely.
            for (const ClipTrack& other : clip.tracks)
                if (other.binding == track.binding)
                    r.Fail(DataReader::Join(f, "path"), fmt::format("\"{}\" has a track already", path));
            if (const json* rot = r.Optional(t, "rotation")) {
                track.rotation = ReadKeys(r, *rot, DataReader::Join(f, "rotation"), clip.length);
                // Marks the path as rotated by at least one clip of the controller, not by this
                // one alone.
                c.bindings[track.binding].rotation = true;
            }
            if (const json* pos = r.Optional(t, "position")) {
                track.position = ReadKeys(r, *pos, DataReader::Join(f, "position"), clip.length);
                c.bindings[track.binding].position = true;
            }
            if (track.rotation.empty() && track.position.empty())
                r.Fail(f, "expected \"rotation\" or \"position\" keys");
            clip.tracks.push_back(std::move(track));
        }
    }
    if (const json* events = r.Optional(v, "events")) {
        const std::string ef = DataReader::Join(field, "events");
        r.List(*events, ef);
        for (std::size_t i = 0; i < events->size(); ++i) {
            const std::string f = DataReader::Index(ef, i);
            const json& e = r.Object((*events)[i], f);
            r.Known(e, f, {"time", "name"});
            ClipEvent ev;
            ev.time = r.NumberAtLeast(r.Member(e, f, "time"), DataReader::Join(f, "time"), 0.0f, false);
            // No margin here, unlike the keys: an event must lie at or before the length exactly.
            if (ev.time > clip.length)
                r.Fail(DataReader::Join(f, "time"), fmt::format("after the clip's length {}", clip.length));
            ev.name = r.Text(r.Member(e, f, "name"), DataReader::Join(f, "name"), false);
            clip.events.push_back(std::move(ev));
        }
        // Events may stand in the file in any order. Those at the same time keep their order
        // there: times 0.5, 0.2, 0.5 become 0.2, then the two at 0.5 as written.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return clip;
}

std::shared_ptr<const AnimatorController> ParseController(const DataReader& r, const json& root,
                                                          const std::string& fileName) {
    auto c = std::make_shared<AnimatorController>();
    c->file = fileName;
    r.Object(root, "(top level)");
    r.Known(root, "", {"parameters", "defaultState", "states", "clips"});

    if (const json* params = r.Optional(root, "parameters")) {
        r.Object(*params, "parameters");
        // This json type keeps object keys sorted, so parameters are numbered by name, not by
        // place in the file.
        for (auto it = params->begin(); it != params->end(); ++it)
            c->parameters.push_back(
                AnimatorParameter{it.key(), r.Number(it.value(), DataReader::Join("parameters", it.key()))});
    }

    const json& clips = r.Object(r.Member(root, "", "clips"), "clips");
    if (clips.empty()) r.Fail("clips", "expected at least one clip");
    // Sorted by name too: "walk" written above "idle" still gets index 1, and "idle" 0. ReadClip
    // adds to c->bindings as it goes.
    for (auto it = clips.begin(); it != clips.end(); ++it)
        c->clips.push_back(ReadClip(r, *c, it.key(), it.value(), DataReader::Join("clips", it.key())));

    // A second pass, since bindings is complete only when every clip has been read. If idle moves
    // hips, and walk moves hips and arm, touches has two entries in both, and idle's second is
    // false.
    for (AnimationClip& clip : c->clips) {
        clip.touches.assign(c->bindings.size(), false);
        for (const ClipTrack& t : clip.tracks)
            clip.touches[t.binding] = true;
    }

    const json& states = r.List(r.Member(root, "", "states"), "states");
    if (states.empty()) r.Fail("states", "expected at least one state");
    // Names first, so that `next` may name a state further down the list.
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string f = DataReader::Index("states", i);
        const json& s = r.Object(states[i], f);
        AnimatorStateData state;
        state.name = r.Text(r.Member(s, f, "name"), DataReader::Join(f, "name"), false);
        if (c->StateIndex(state.name) >= 0)
            r.Fail(DataReader::Join(f, "name"), fmt::format("\"{}\" is named twice", state.name));
        c->states.push_back(std::move(state));
    }
    auto clipNamed = [&](const json& v, const std::string& f) {
        const std::string name = r.Text(v, f, false);
        const int i = c->ClipIndex(name);
        if (i < 0) r.Fail(f, fmt::format("no clip named \"{}\"", name));
        return i;
    };
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string f = DataReader::Index("states", i);
        const json& s = states[i];
        r.Known(s, f, {"name", "clip", "blend", "motions", "fade", "next", "exitFade", "speed"});
        // The reference stays good because this pass adds no states.
        AnimatorStateData& state = c->states[i];
        const json* clip = r.Optional(s, "clip");
        const json* blend = r.Optional(s, "blend");
        // Equal means that both or neither is given; exactly one must be.
        if ((clip != nullptr) == (blend != nullptr))
            r.Fail(f, "expected either \"clip\" or \"blend\" with \"motions\"");
        if (clip) {
            // A single clip is stored as a list of one motion, and blendParameter keeps its
            // default.
            state.motions.push_back(AnimatorMotion{0.0f, clipNamed(*clip, DataReader::Join(f, "clip"))});
        } else {
            const std::string bf = DataReader::Join(f, "blend");
            const std::string param = r.Text(*blend, bf, false);
            state.blendParameter = c->ParameterIndex(param);
            if (state.blendParameter < 0) r.Fail(bf, fmt::format("no parameter named \"{}\"", param));
            const std::string mf = DataReader::Join(f, "motions");
            const json& motions = r.List(r.Member(s, f, "motions"), mf);
            if (motions.empty()) r.Fail(mf, "expected at least one motion");
            for (std::size_t m = 0; m < motions.size(); ++m) {
                const std::string f2 = DataReader::Index(mf, m);
                const json& mo = r.Object(motions[m], f2);
                r.Known(mo, f2, {"threshold", "clip"});
                AnimatorMotion motion;
                motion.threshold = r.Number(r.Member(mo, f2, "threshold"), DataReader::Join(f2, "threshold"));
                motion.clip = clipNamed(r.Member(mo, f2, "clip"), DataReader::Join(f2, "clip"));
                // Thresholds of 0, 2, 5 pass; 0, 2, 2 does not, as two motions would sit at the
                // same parameter value with no gap to blend over.
                if (!state.motions.empty() && motion.threshold <= state.motions.back().threshold)
                    r.Fail(DataReader::Join(f2, "threshold"),
                           "thresholds must rise from one motion to the next");
                state.motions.push_back(motion);
            }
        }
        if (const json* v = r.Optional(s, "fade"))
            state.fade = r.NumberAtLeast(*v, DataReader::Join(f, "fade"), 0.0f, false);
        if (const json* v = r.Optional(s, "exitFade"))
            state.exitFade = r.NumberAtLeast(*v, DataReader::Join(f, "exitFade"), 0.0f, false);
        if (const json* v = r.Optional(s, "speed"))
            state.speed = r.NumberAtLeast(*v, DataReader::Join(f, "speed"), 0.0f, false);
        if (const json* v = r.Optional(s, "next")) {
            const std::string nf = DataReader::Join(f, "next");
            const std::string next = r.Text(*v, nf, false);
            // The first pass has stored this state's own name as well, so a state may name itself.
            state.next = c->StateIndex(next);
            if (state.next < 0) r.Fail(nf, fmt::format("no state named \"{}\"", next));
        }
    }

    // Left out, defaultState keeps the value the controller was made with.
    if (const json* d = r.Optional(root, "defaultState")) {
        const std::string name = r.Text(*d, "defaultState", false);
        c->defaultState = c->StateIndex(name);
        if (c->defaultState < 0) r.Fail("defaultState", fmt::format("no state named \"{}\"", name));
    }
    return c;
}

}  // namespace

// Outside the keys the nearest end value holds; nothing wraps round, so a looping clip's time must
// be brought into range by the caller. Keys of 0 at time 0 and 10 at time 2 give 2.5 at time 0.5.
// Components are blended as plain numbers: halfway from 350 to 10 is 180.
glm::vec3 SampleKeys(const std::vector<Keyframe>& keys, float time) {
    if (keys.empty()) return glm::vec3(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two tests above leave a time strictly between the first and last key, so upper_bound
    // finds neither begin nor end, and next - 1 exists.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float f = (time - a.time) / (b.time - a.time);
    return glm::mix(a.value, b.value, f);
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    const std::string& fileName) {
    const DataReader r(fileName, &RaiseAs<AnimationDataError>);
    // parse_error derives from json::exception, so its handler must come first, or bad syntax
    // would be reported by the general one.
    try {
        const json root = json::parse(text);
        return ParseController(r, root, fileName);
    } catch (const json::parse_error& e) {
        throw AnimationDataError(fmt::format("{}: not valid JSON ({})", fileName, e.what()));
    } catch (const json::exception& e) {
        // The checks above come first; this only catches what they missed.
        throw AnimationDataError(fmt::format("{}: {}", fileName, e.what()));
    }
}

// A plain search, with -1 for no match; ParseController uses it both to resolve names and to catch
// a state named twice.
int AnimatorController::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// In a parsed controller the names are the keys of one JSON object and so unique: the first match
// is the only one.
int AnimatorController::ClipIndex(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}
