/*
 * Turns cut-scene JSON into a checked, read-only asset and computes a track's state at a given
 * time. Load reads the text and passes it to Parse, which calls Read for the top level, and that
 * calls ReadTrack once per track. The small readers check a value and throw a DataFault worded
 * with the field's path. Inside a track the fault is caught in Read and costs only that track,
 * while elsewhere it reaches Parse and costs the whole asset. Contains and Sample rely on what
 * these checks established, above all on key times that strictly rise.
 */
#include "platform/timeline/TimelineAsset.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <glm/gtx/quaternion.hpp>
#include <glm/gtx/spline.hpp>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/Transform.h"

namespace {

using nlohmann::json;

// A mistake in the data, already worded as "<field>: <what>".
class DataFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An empty field name leaves out the prefix, which happens for faults about a track as a whole,
// because tracks are read with an empty path.
[[noreturn]] void Fail(const std::string& field, const std::string& what) {
    throw DataFault(field.empty() ? what : fmt::format("{}: {}", field, what));
}
// Builds paths step by step: an empty field and "keys" give "keys", Index makes that "keys[1]",
// and joining "time" gives "keys[1].time".
std::string Join(const std::string& field, const std::string& key) {
    return field.empty() ? key : field + "." + key;
}
std::string Index(const std::string& field, std::size_t i) {
    return fmt::format("{}[{}]", field, i);
}

// Returns a pointer into the parsed document, so it is valid only while that document lives. A key
// that is present with the value null is still found, and then fails the type check of whichever
// reader gets it.
const json* Optional(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
const json& Member(const json& object, const std::string& field, const char* key) {
    const json* v = Optional(object, key);
    if (!v) Fail(Join(field, key), "missing");
    return *v;
}
// Hands back its argument, so the check can wrap the expression that fetches the value. Callers
// must run it before looking up keys.
const json& Object(const json& v, const std::string& field) {
    if (!v.is_object()) Fail(field, "expected an object");
    return v;
}
const json& List(const json& v, const std::string& field) {
    if (!v.is_array()) Fail(field, "expected a list");
    return v;
}
std::string Text(const json& v, const std::string& field) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) Fail(field, "expected a non-empty text");
    return v.get<std::string>();
}
// The range is checked as a double, before narrowing, so the value is known to fit a float. Both
// limits themselves are accepted.
float Number(const json& v, const std::string& field) {
    if (!v.is_number()) Fail(field, "expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(field, "expected a finite number");
    if (std::abs(d) > 1e7) Fail(field, "expected a number from -10000000 to 10000000");
    return static_cast<float>(d);
}
// A time on the cut-scene's clock, 0 to `duration`.
float Time(const json& v, const std::string& field, float duration) {
    // The duration went through the same narrowing to float, so a time written with the same
    // digits as the duration compares equal and is accepted. With a duration of 9, both 0 and 9
    // pass and 9.5 is refused.
    const float t = Number(v, field);
    if (t < 0.0f || t > duration)
        Fail(field, fmt::format("expected a time from 0 to the duration {}", duration));
    return t;
}
glm::vec3 Vector(const json& v, const std::string& field) {
    if (!v.is_array() || v.size() != 3) Fail(field, "expected [x, y, z]");
    return {Number(v[0], Index(field, 0)), Number(v[1], Index(field, 1)), Number(v[2], Index(field, 2))};
}
// Only the keys a designer may write: a misspelt one would otherwise be ignored in silence.
void Known(const json& object, const std::string& field, std::initializer_list<const char*> keys) {
    // Stops at the first unknown key, so a track with two misspelt keys reports one of them per
    // load.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool known =
            std::any_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; });
        if (!known) Fail(Join(field, it.key()), "unknown field");
    }
}

// The match is exact, so "Camera" with a capital is refused. Fail does not return, which is why no
// value follows it.
TimelineTrackType TrackType(const json& v, const std::string& field) {
    const std::string type = Text(v, field);
    if (type == "activation") return TimelineTrackType::Activation;
    if (type == "transform") return TimelineTrackType::Transform;
    if (type == "camera") return TimelineTrackType::Camera;
    if (type == "events") return TimelineTrackType::Events;
    Fail(field, fmt::format("\"{}\" is not one of activation, transform, camera, events", type));
}

// Without the field the track keeps its default, linear.
void ReadInterpolation(TimelineTrack& track, const json& t, const std::string& field) {
    const json* v = Optional(t, "interpolation");
    if (!v) return;
    const std::string f = Join(field, "interpolation");
    const std::string mode = Text(*v, f);
    if (mode == "linear") {
        track.interpolation = TimelineInterpolation::Linear;
    } else if (mode == "smooth") {
        track.interpolation = TimelineInterpolation::Smooth;
    } else {
        Fail(f, fmt::format("\"{}\" is not linear or smooth", mode));
    }
}

// The keys must be checked here, as Sample indexes and divides without checks of its own. The
// camera flag adds lookAt to the allowed fields and makes the position compulsory.
void ReadKeys(TimelineTrack& track, const json& t, const std::string& field, float duration, bool camera) {
    const std::string kf = Join(field, "keys");
    const json& keys = List(Member(t, field, "keys"), kf);
    if (keys.empty()) Fail(kf, "expected at least one key");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string f = Index(kf, i);
        const json& k = Object(keys[i], f);
        if (camera) {
            Known(k, f, {"time", "position", "rotation", "lookAt"});
        } else {
            Known(k, f, {"time", "position", "rotation"});
        }
        TimelineKey key;
        key.time = Time(Member(k, f, "time"), Join(f, "time"), duration);
        // Equal times are refused as well: Segment divides by the gap between two neighbouring
        // keys, which would be zero.
        if (!track.keys.empty() && key.time <= track.keys.back().time)
            Fail(Join(f, "time"), "keys must come in rising order of time");
        const json* position = Optional(k, "position");
        const json* rotation = Optional(k, "rotation");
        const json* lookAt = Optional(k, "lookAt");
        // The first key decides which values the track carries and later keys must match it.
        // Otherwise Sample would blend towards the default value of a field that was left out, for
        // instance sliding an object to the origin.
        if (i == 0) {
            track.hasPosition = position != nullptr;
            track.hasRotation = rotation != nullptr;
            track.hasLookAt = lookAt != nullptr;
            if (camera && !track.hasPosition) Fail(Join(f, "position"), "missing");
            // Equal flags mean both or neither were given. A camera needs exactly one source for
            // its direction.
            if (camera && track.hasRotation == track.hasLookAt)
                Fail(f, "expected either \"lookAt\" or \"rotation\"");
            if (!camera && !track.hasPosition && !track.hasRotation)
                Fail(f, "expected \"position\" or \"rotation\"");
        } else if ((position != nullptr) != track.hasPosition || (rotation != nullptr) != track.hasRotation ||
                   (lookAt != nullptr) != track.hasLookAt) {
            Fail(f, "every key of a track sets the same values as its first key");
        }
        if (position) key.position = Vector(*position, Join(f, "position"));
        // Euler angles are turned into a quaternion once, at load. A look-at point stays a point,
        // since its direction depends on the position sampled at each moment.
        if (rotation) key.rotation = Transform::Euler(Vector(*rotation, Join(f, "rotation")));
        if (lookAt) key.lookAt = Vector(*lookAt, Join(f, "lookAt"));
        track.keys.push_back(key);
    }
}

// The type is read first because it decides which other fields are allowed. Faults leave by
// exception, so a half-read track is never returned.
TimelineTrack ReadTrack(const json& t, const std::string& field, float duration) {
    Object(t, field);
    TimelineTrack track;
    track.type = TrackType(Member(t, field, "type"), Join(field, "type"));
    // An events track drives no object. If it names one, the check of its known fields refuses the
    // track.
    if (track.type != TimelineTrackType::Events)
        track.object = Text(Member(t, field, "object"), Join(field, "object"));
    switch (track.type) {
        case TimelineTrackType::Activation: {
            Known(t, field, {"type", "object", "intervals"});
            const std::string inf = Join(field, "intervals");
            const json& intervals = List(Member(t, field, "intervals"), inf);
            if (intervals.empty()) Fail(inf, "expected at least one interval");
            for (std::size_t i = 0; i < intervals.size(); ++i) {
                const std::string f = Index(inf, i);
                const json& v = intervals[i];
                if (!v.is_array() || v.size() != 2) Fail(f, "expected [start, end]");
                TimelineInterval interval{Time(v[0], Index(f, 0), duration),
                                          Time(v[1], Index(f, 1), duration)};
                // Intervals are neither sorted nor checked for overlap, and Contains needs
                // neither. An empty one such as [3, 3] is refused because no time could lie in it.
                if (!(interval.end > interval.start)) Fail(f, "the end must come after the start");
                track.intervals.push_back(interval);
            }
            break;
        }
        case TimelineTrackType::Transform:
            Known(t, field, {"type", "object", "interpolation", "keys"});
            ReadInterpolation(track, t, field);
            ReadKeys(track, t, field, duration, false);
            break;
        case TimelineTrackType::Camera:
            Known(t, field, {"type", "object", "interpolation", "fieldOfView", "keys"});
            ReadInterpolation(track, t, field);
            if (const json* fov = Optional(t, "fieldOfView")) {
                const std::string f = Join(field, "fieldOfView");
                track.fieldOfView = Number(*fov, f);
                // Both limits are excluded, so an accepted value is never 0, the number that
                // stands for "not given".
                if (!(track.fieldOfView > 1.0f && track.fieldOfView < 179.0f))
                    Fail(f, "expected degrees between 1 and 179");
            }
            ReadKeys(track, t, field, duration, true);
            break;
        case TimelineTrackType::Events: {
            Known(t, field, {"type", "markers"});
            const std::string mf = Join(field, "markers");
            const json& markers = List(Member(t, field, "markers"), mf);
            if (markers.empty()) Fail(mf, "expected at least one marker");
            for (std::size_t i = 0; i < markers.size(); ++i) {
                const std::string f = Index(mf, i);
                const json& m = Object(markers[i], f);
                Known(m, f, {"time", "name"});
                track.markers.push_back(TimelineMarker{Time(Member(m, f, "time"), Join(f, "time"), duration),
                                                       Text(Member(m, f, "name"), Join(f, "name"))});
            }
            // Markers may be written in any order. Those with equal times keep the order of the
            // file.
            std::stable_sort(
                track.markers.begin(), track.markers.end(),
                [](const TimelineMarker& a, const TimelineMarker& b) { return a.time < b.time; });
            break;
        }
    }
    return track;
}

// "tracks[2] (camera "FlyOverCamera")", from as much of the track as can be read.
std::string TrackLabel(const json& t, std::size_t i) {
    // Runs before the track is checked and outside the try block in Read, so it must not throw a
    // DataFault. It tests the type of what it reads and leaves out what is missing: a track
    // without a usable type or object is just "tracks[2]".
    std::string label = Index("tracks", i);
    if (!t.is_object()) return label;
    const json* type = Optional(t, "type");
    const json* object = Optional(t, "object");
    const bool hasType = type && type->is_string();
    const bool hasObject = object && object->is_string();
    if (!hasType && !hasObject) return label;
    label += " (";
    if (hasType) label += type->get<std::string>();
    if (hasType && hasObject) label += " ";
    if (hasObject) label += fmt::format("\"{}\"", object->get<std::string>());
    return label + ")";
}

// Faults at the top level are not caught here, as there is no usable asset without a name, a
// duration and a list of tracks. An empty list is accepted. The duration is read before the tracks
// because their times are checked against it.
std::shared_ptr<const TimelineAsset> Read(const json& root, const std::string& fileName) {
    auto asset = std::make_shared<TimelineAsset>();
    asset->file = fileName;
    Object(root, "(top level)");
    Known(root, "", {"name", "duration", "tracks"});
    asset->name = Text(Member(root, "", "name"), "name");
    asset->duration = Number(Member(root, "", "duration"), "duration");
    if (!(asset->duration > 0.0f)) Fail("duration", "expected a number above 0");
    const json& tracks = List(Member(root, "", "tracks"), "tracks");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::string label = TrackLabel(tracks[i], i);
        try {
            // Fields inside a track are named from the track, which the line names already.
            TimelineTrack track = ReadTrack(tracks[i], "", asset->duration);
            // Set only once the track has been read, because ReadTrack builds a fresh one and
            // knows nothing of its place in the list.
            track.label = label;
            asset->tracks.push_back(std::move(track));
        } catch (const DataFault& e) {
            Debug::LogError(fmt::format("{}: {}: {}; the track is skipped", fileName, label, e.what()));
        }
    }
    return asset;
}

// Finds the pair of keys around a time and how far it lies between them, from 0 up to but not
// including 1. The time must lie strictly between the first and last key, or i or i + 1 would fall
// outside the list. With keys at 0, 2 and 6, time 3 finds the key at 6, so i is 1 and the result
// is (3 - 2) / (6 - 2) = 0.25.
float Segment(const std::vector<TimelineKey>& keys, float time, std::size_t& i) {
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const TimelineKey& k) { return t < k.time; });
    i = static_cast<std::size_t>(next - keys.begin()) - 1;
    return (time - keys[i].time) / (keys[i + 1].time - keys[i].time);
}

// A quaternion and its negative are the same rotation, but blending towards the one with a
// negative dot product takes the long way round. Flipping the sign picks the short turn without
// changing the pose.
glm::quat Nearer(const glm::quat& reference, glm::quat q) {
    return glm::dot(reference, q) < 0.0f ? -q : q;
}

}  // namespace

// The end is excluded: [0, 9] contains 0 but not 9, and [0, 4] followed by [4, 9] has no gap at 4.
// A track without intervals contains no time.
bool TimelineTrack::Contains(float time) const {
    return std::any_of(intervals.begin(), intervals.end(),
                       [time](const TimelineInterval& i) { return time >= i.start && time < i.end; });
}

TimelineKey TimelineTrack::Sample(float time) const {
    TimelineKey out;
    if (keys.empty()) return out;
    // These two branches take the times at or beyond either end, so Segment gets only times
    // strictly inside. They copy the whole key, including its own time, while an inner sample
    // carries the time asked for.
    if (time <= keys.front().time || keys.size() == 1) {
        out = keys.front();
    } else if (time >= keys.back().time) {
        out = keys.back();
    } else {
        std::size_t i = 0;
        const float f = Segment(keys, time, i);
        const TimelineKey& a = keys[i];
        const TimelineKey& b = keys[i + 1];
        out.time = time;
        if (interpolation == TimelineInterpolation::Linear) {
            out.position = glm::mix(a.position, b.position, f);
            out.lookAt = glm::mix(a.lookAt, b.lookAt, f);
            out.rotation = glm::slerp(a.rotation, Nearer(a.rotation, b.rotation), f);
        } else {
            // The curve's ends repeat the first and last keys, so it starts and ends on them.
            const TimelineKey& before = keys[i == 0 ? 0 : i - 1];
            // With four keys and i = 2, i + 2 is 4 and is cut to 3, the last key. With only two
            // keys, the neighbours are the two keys themselves.
            const TimelineKey& after = keys[std::min(i + 2, keys.size() - 1)];
            out.position = glm::catmullRom(before.position, a.position, b.position, after.position, f);
            out.lookAt = glm::catmullRom(before.lookAt, a.lookAt, b.lookAt, after.lookAt, f);
            // The signs are chained outwards from q1: q0 and q2 are matched to q1, then q3 to q2.
            // Matching them separately could leave two neighbours on opposite signs, and the
            // spline would swing the long way round between them.
            const glm::quat q1 = a.rotation;
            const glm::quat q0 = Nearer(q1, before.rotation);
            const glm::quat q2 = Nearer(q1, b.rotation);
            const glm::quat q3 = Nearer(q2, after.rotation);
            // The two intermediate rotations shape the curve near q1 and q2 from the keys around
            // them, so the turning carries on through a key. Normalizing removes the drift in
            // length left by the blending.
            out.rotation = glm::normalize(
                glm::squad(q1, q2, glm::intermediate(q0, q1, q2), glm::intermediate(q1, q2, q3), f));
        }
    }
    // Aimed after the blending, from the sampled position at the sampled point, so the camera
    // stays on its target between keys too.
    if (hasLookAt) {
        const glm::vec3 d = out.lookAt - out.position;
        // Below a distance of 0.0001 (1e-8 squared) there is no usable direction, and normalizing
        // a zero vector would divide by zero. The rotation sampled from the keys is kept instead.
        if (glm::dot(d, d) > 1e-8f) out.rotation = Transform::LookRotation(glm::normalize(d));
    }
    return out;
}

// The path is normalized only for the log and the asset's file name, while reading uses it as
// given. A failed read is logged here, and faults in the text are logged by Parse.
std::shared_ptr<const TimelineAsset> TimelineAsset::Load(const std::filesystem::path& file) {
    const std::string name = file.lexically_normal().string();
    std::string why;
    const auto text = Storage::ReadFile(file, &why);
    if (!text) {
        Debug::LogError(fmt::format("{}: the cut-scene cannot be read ({})", name, why));
        return nullptr;
    }
    return Parse(*text, name);
}

std::shared_ptr<const TimelineAsset> TimelineAsset::Parse(std::string_view text,
                                                          const std::string& fileName) {
    // Turns failures into one log line and a null result, so callers test the pointer instead of
    // catching. The parse_error handler must come before the one for json::exception, its base
    // class, which would otherwise catch it first.
    try {
        return Read(json::parse(text), fileName);
    } catch (const json::parse_error& e) {
        Debug::LogError(fmt::format("{}: the cut-scene is not valid JSON ({})", fileName, e.what()));
    } catch (const DataFault& e) {
        Debug::LogError(fmt::format("{}: {}", fileName, e.what()));
    } catch (const json::exception& e) {
        // Takes the library's other errors, such as a number like 1e400 that is too large for a
        // double and is reported as out of range rather than as a parse error.
        Debug::LogError(fmt::format("{}: {}", fileName, e.what()));
    }
    return nullptr;
}
