#pragma once
// Animation data: clips of keyframed local rotations and positions, and the controller that names the
// states an Animator plays. Both come from one JSON file per controller in assets/animations/, read
// and checked once when loaded (AnimatorSystem::Load); every mistake is reported as
// "<file>: <field>: <what>" so a designer finds it without a debugger.
//
//   {
//     "parameters": { "Move": 0 },
//     "defaultState": "Locomotion",
//     "states": [
//       { "name": "Locomotion", "blend": "Move",
//         "motions": [ { "threshold": 0, "clip": "Idle" }, { "threshold": 1, "clip": "Walk" } ] },
//       { "name": "Thank", "clip": "Thank", "fade": 0.15, "next": "Locomotion", "exitFade": 0.3 }
//     ],
//     "clips": {
//       "Walk": { "length": 1.25, "loop": true, "rootVelocity": [0, 0, 1.2],
//                 "tracks": [ { "path": "LeftUpperLeg", "rotation": [[0, -25, 0, 0], [0.625, 25, 0, 0], ...]
//                 } ], "events": [ { "time": 0.3, "name": "Step" } ] }
//     }
//   }
//
// Tracks: `path` names a joint of the animator's avatar, or a transform below the animator's object
// ("Lid", "Hinge/Flap"); "" is the animator's own object. `rotation` keys are [time, x, y, z] local
// Euler degrees and `position` keys [time, x, y, z] local units, both measured from the transform's
// rest pose (the avatar's, or the pose the transform had when the animator first bound it), so one
// clip fits every body built on the same skeleton. Keys are interpolated linearly, Euler angles
// before they become a rotation (a 0, 90, 180 flip turns the way it reads). Times run from 0 to
// `length`; a looping clip should end where it starts.
//
// Root motion: `rootVelocity` (units per second, in the animator object's own axes) and `rootTurn`
// (degrees per second about its up axis) are what the clip moves the character by; the animator hands
// them to OnAnimatorMove or applies them (Animator.h).
//
// States: one `clip`, or a `blend` on a float parameter between `motions` sorted by `threshold`.
// `fade` is the cross-fade Play uses to enter the state (0: a cut). A state that does not loop holds
// its last frame at its end, or cross-fades to `next` over `exitFade` seconds.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/AssetError.h"

class AnimationDataError : public AssetError {
public:
    using AssetError::AssetError;
};

struct Keyframe {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

struct ClipTrack {
    int binding = -1;  // index into AnimatorController::bindings
    std::vector<Keyframe> rotation;
    std::vector<Keyframe> position;
};

struct ClipEvent {
    float time = 0.0f;
    std::string name;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    glm::vec3 rootVelocity{0.0f};
    float rootTurn = 0.0f;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // by time
    std::vector<bool> touches;      // by binding: the clip has a track for it
};

// Linear interpolation of keys sorted by time; held at both ends.
glm::vec3 SampleKeys(const std::vector<Keyframe>& keys, float time);

struct AnimatorMotion {
    float threshold = 0.0f;
    int clip = -1;
};

struct AnimatorStateData {
    std::string name;
    int blendParameter = -1;  // index into parameters; -1 for a single clip
    std::vector<AnimatorMotion> motions;
    float fade = 0.0f;
    int next = -1;
    float exitFade = 0.25f;
    float speed = 1.0f;
};

// What a clip may animate on one transform.
struct AnimatorBinding {
    std::string path;
    bool rotation = false;
    bool position = false;
};

struct AnimatorParameter {
    std::string name;
    float defaultValue = 0.0f;
};

class AnimatorController {
public:
    // Throws AnimationDataError naming the file and the field.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text,
                                                           const std::string& fileName);

    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateData> states;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorBinding> bindings;
    int defaultState = 0;

    int StateIndex(std::string_view name) const;
    int ParameterIndex(std::string_view name) const;
    int ClipIndex(std::string_view name) const;
};
