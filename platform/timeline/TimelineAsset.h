#pragma once
// Cut-scenes as data: one JSON file per cut-scene in assets/cutscenes/, read once through the game's
// file reader (Storage::ReadFile: regular files only, size-capped) and played by a PlayableDirector.
//
//   {
//     "name": "FlyOver",
//     "duration": 9.0,
//     "tracks": [
//       { "type": "camera", "object": "FlyOverCamera", "interpolation": "smooth", "fieldOfView": 58,
//         "keys": [ { "time": 0, "position": [-30, 9, -24], "lookAt": [-6, 1, -10] }, ... ] },
//       { "type": "activation", "object": "SkipCutSceneButton", "intervals": [ [0, 9] ] },
//       { "type": "transform", "object": "Barrier", "interpolation": "linear",
//         "keys": [ { "time": 0, "position": [0, 1, 0], "rotation": [0, 0, 0] }, ... ] },
//       { "type": "events", "markers": [ { "time": 4.5, "name": "ShopInView" } ] }
//     ]
//   }
//
// Tracks:
//   activation  the object is shown while the time lies in one of its intervals [start, end), hidden
//               outside them; so once the cut-scene has ended every such object is hidden.
//   transform   the object's world position and/or rotation (Euler degrees) along the keys; every key
//               of a track sets the same values. "linear": straight lines and the shortest turn between
//               keys; "smooth": a Catmull-Rom curve through the positions and a spherical spline
//               through the rotations, so the motion does not jerk at the keys.
//   camera      the object carries a VirtualCamera; the track poses it along its keys (a `position` and
//               either a `lookAt` point or a `rotation`) and keeps it shown, so live, from 0 to the end:
//               the camera brain blends to it as the cut-scene starts and back as it ends.
//   events      named markers, each raised once as the playback time passes it (PlayableDirector's
//               Signal(name) is the scene-side event).
// Keys and markers lie in [0, duration]; keys come in rising order of time.
//
// Faults: a file that cannot be read or parsed, or whose top level is wrong, gives one log line naming
// the file and no asset. A track with a wrong field gives one line naming the file, the track and the
// field, and is skipped: the rest of the cut-scene still plays.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

enum class TimelineTrackType { Activation, Transform, Camera, Events };
enum class TimelineInterpolation { Linear, Smooth };

struct TimelineKey {
    float time = 0.0f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lookAt{0.0f};
};

struct TimelineInterval {
    float start = 0.0f;
    float end = 0.0f;
};

struct TimelineMarker {
    float time = 0.0f;
    std::string name;
};

struct TimelineTrack {
    TimelineTrackType type = TimelineTrackType::Activation;
    // How log lines name the track: "tracks[2] (camera \"FlyOverCamera\")".
    std::string label;
    // The scene object the track drives, by name (empty for an events track).
    std::string object;
    TimelineInterpolation interpolation = TimelineInterpolation::Linear;
    // Which values the keys carry (transform and camera tracks).
    bool hasPosition = false;
    bool hasRotation = false;
    bool hasLookAt = false;
    float fieldOfView = 0.0f;  // camera tracks; 0 keeps the camera's own
    std::vector<TimelineKey> keys;
    std::vector<TimelineInterval> intervals;
    std::vector<TimelineMarker> markers;  // by time

    bool Contains(float time) const;
    // The pose at `time`, held at both ends. For a camera with look-at keys, `rotation` aims from the
    // position at the look-at point.
    TimelineKey Sample(float time) const;
};

class TimelineAsset {
public:
    std::string file;  // as log lines name it
    std::string name;
    float duration = 0.0f;
    std::vector<TimelineTrack> tracks;  // the usable ones, in file order

    // Reads and checks a cut-scene file; null (after one log line) when it cannot be used at all.
    static std::shared_ptr<const TimelineAsset> Load(const std::filesystem::path& file);
    // The same for text already read; `fileName` names it in the log.
    static std::shared_ptr<const TimelineAsset> Parse(std::string_view text, const std::string& fileName);
};
