#pragma once
// The timeline player: plays one cut-scene (TimelineAsset.h) on the objects of the loaded scenes.
//
// Binding: when an asset is handed over (the first Play or Evaluate after `playableAsset` changed), each
// track's object is looked up by name once, shown or hidden, in the director's own scene first, and kept
// as a Ref; each event marker is tied to the scene-side event of its name (Signal). A track whose
// object is not in the scene, whose camera object has no VirtualCamera, or whose marker has no event
// bound in the scene gives one log line naming the file and the track and is left out; the rest plays.
// The previous asset's objects are hidden first (they are outside its intervals from now on).
//
// Playback: Play starts the asset from 0, also when it or another one is playing (the new one replaces
// it). While playing, the director's Update advances `time` by the frame's game step, so the cut-scene
// slows with the time scale and holds while the game is paused. Each step poses the tracks at the new
// time, then raises, in time order, every marker the time has reached since the last step. Reaching
// the duration ends playback: the tracks take their end state (objects of activation and camera tracks
// hidden, transforms at their last keys) and the remaining markers are raised, each exactly once.
// Assigning `time` while playing jumps there at once with the same rules, so `time = duration()` ends
// the cut-scene as a normal end would; while stopped it only sets the time Evaluate poses at.
// Stop ends playback where it is without raising further markers and hides the asset's objects.
//
// A listener (a marker's event, an object's OnEnable/OnDisable) may start another cut-scene: the
// director stops working on the one it was playing at that point.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/timeline/TimelineAsset.h"

class PlayableDirector : public Behaviour {
public:
    // The playback time in seconds, 0 to duration(): reads as a number; assigning it seeks.
    class PlaybackTime {
    public:
        PlaybackTime(const PlaybackTime&) = delete;
        PlaybackTime& operator=(const PlaybackTime& other) { return *this = other.value_; }
        PlaybackTime& operator=(double seconds);
        operator double() const { return value_; }

    private:
        friend class PlayableDirector;
        explicit PlaybackTime(PlayableDirector& owner) : owner_(&owner) {}
        PlayableDirector* owner_;
        double value_ = 0.0;
    };

    std::shared_ptr<const TimelineAsset> playableAsset;
    PlaybackTime time{*this};

    // The asset's duration; 0 without one.
    double duration() const;
    bool playing() const { return playing_; }

    // Plays `playableAsset` from the start; nothing without one.
    void Play();
    void Play(std::shared_ptr<const TimelineAsset> asset);
    void Stop();
    // Poses the tracks at the current time now; while playing, as a step of playback would.
    void Evaluate();

    // The scene-side event that markers named `name` raise. Bind listeners before the asset is played.
    Event<>& Signal(std::string_view name);

    void Update() override;

private:
    struct BoundTrack {
        const TimelineTrack* track = nullptr;
        Ref<GameObject> object;
    };
    struct Cue {
        float time;
        Event<>* event;
    };

    void Seek(double seconds);
    // Binds `playableAsset` if it is not the bound one; false when there is nothing to play.
    bool EnsureBound();
    void Bind();
    void HideBound();
    // Poses the tracks; false when a listener started something else meanwhile.
    bool ApplyTracks(double at);
    void RaiseCues(double upTo, std::uint64_t generation);
    bool Show(const Ref<GameObject>& object, bool shown, std::uint64_t generation);

    std::map<std::string, Event<>, std::less<>> signals_;
    std::shared_ptr<const TimelineAsset> bound_;
    std::vector<BoundTrack> tracks_;
    std::vector<Cue> cues_;  // by time
    std::size_t nextCue_ = 0;
    bool playing_ = false;
    // Counts every start and stop, so that work begun for one playback notices it was replaced.
    std::uint64_t generation_ = 0;
};
