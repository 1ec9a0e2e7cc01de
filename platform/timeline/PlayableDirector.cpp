/*
 * Turns a clock value into poses, visibility and raised markers for one timeline at a time. Play,
 * Evaluate and, during playback, Update and assignments to the time all end in Evaluate, which
 * binds the asset if it changed, applies the tracks at the clock's value and then raises the
 * markers reached. Activating an object or raising a marker runs scene code that may call back
 * into the director. A generation counter is therefore read before such calls and compared after
 * them, and a mismatch means a newer start or stop has replaced the work in hand.
 */
#include "platform/timeline/PlayableDirector.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Scene.h"
#include "platform/Time.h"

// Goes through Seek rather than storing the number, so an assignment is clamped and, during
// playback, poses the tracks and raises markers before it returns.
PlayableDirector::PlaybackTime& PlayableDirector::PlaybackTime::operator=(double seconds) {
    owner_->Seek(seconds);
    return *this;
}

double PlayableDirector::duration() const {
    return playableAsset ? static_cast<double>(playableAsset->duration) : 0.0;
}

// Creates the event on first request, which is what makes a marker of that name bindable. Entries
// are not removed, and a map's elements stay put when others are added, so the reference returned
// here and the pointers held in the cues remain valid.
Event<>& PlayableDirector::Signal(std::string_view name) {
    auto it = signals_.find(name);
    if (it == signals_.end()) it = signals_.emplace(std::string(name), Event<>()).first;
    return it->second;
}

void PlayableDirector::Play(std::shared_ptr<const TimelineAsset> asset) {
    playableAsset = std::move(asset);
    Play();
}

// Binding comes first because it may clear playing_ and hide the previous objects. The new
// generation then makes any step still running further up the call stack give up. Evaluate poses
// time 0 at once, so markers at 0 are raised inside this call.
void PlayableDirector::Play() {
    if (!EnsureBound()) return;
    ++generation_;
    playing_ = true;
    nextCue_ = 0;
    time.value_ = 0.0;
    Evaluate();
}

// The state is reset before the objects are hidden: an OnDisable listener may call Play, and a
// reset done afterwards would wipe out that new playback.
void PlayableDirector::Stop() {
    ++generation_;
    playing_ = false;
    time.value_ = 0.0;
    nextCue_ = 0;
    HideBound();
}

void PlayableDirector::Update() {
    if (!playing_) return;
    if (playableAsset != bound_) {
        // The asset was swapped under a running playback: the old one ends here; Play starts the new.
        Stop();
        return;
    }
    Seek(time.value_ + static_cast<double>(Time::deltaTime()));
}

// With a 9 second asset, 12 becomes 9 and so ends playback, and -1 becomes 0. Without an asset the
// duration is 0, so the time is 0 too.
void PlayableDirector::Seek(double seconds) {
    time.value_ = std::clamp(seconds, 0.0, duration());
    if (playing_) Evaluate();
}

void PlayableDirector::Evaluate() {
    if (!EnsureBound()) return;
    // Read after EnsureBound, which may itself raise the counter, so it stands for the playback
    // this step belongs to.
    const std::uint64_t generation = generation_;
    const double at = time.value_;
    // With cues at 1, 2 and 4 all raised, nextCue_ is 3. A jump to 2 finds 2 < 4, and lower_bound
    // moves nextCue_ to index 1, so the cue at exactly 2 is raised again in this step.
    if (playing_ && nextCue_ > 0 && at < static_cast<double>(cues_[nextCue_ - 1].time)) {
        // Sent back in time: the markers ahead are raised again as it passes them.
        nextCue_ = static_cast<std::size_t>(
            std::lower_bound(cues_.begin(), cues_.end(), at,
                             [](const Cue& c, double t) { return static_cast<double>(c.time) < t; }) -
            cues_.begin());
    }
    if (!ApplyTracks(at) || !playing_) return;
    // Cleared before the last cues go out, so their listeners already see playback as ended.
    // RaiseCues goes by the generation, not by playing_, and still delivers them.
    if (at >= duration()) playing_ = false;
    RaiseCues(at, generation);
}

// Compares pointers, so handing over the same asset object again keeps the existing binding. The
// old objects are hidden while tracks_ still lists them, since Bind clears that list.
bool PlayableDirector::EnsureBound() {
    if (playableAsset != bound_) {
        if (playing_) {
            ++generation_;
            playing_ = false;
        }
        HideBound();
        Bind();
    }
    return static_cast<bool>(bound_);
}

void PlayableDirector::Bind() {
    bound_ = playableAsset;
    tracks_.clear();
    cues_.clear();
    nextCue_ = 0;
    if (!bound_) return;
    const TimelineAsset& asset = *bound_;
    auto find = [this](const std::string& name) -> GameObject* {
        if (Scene* own = gameObject().scene())
            if (GameObject* o = own->FindAny(name)) return o;
        for (Scene* s : Runtime::Current().loadedScenes())
            if (GameObject* o = s->FindAny(name)) return o;
        return nullptr;
    };
    auto skip = [&](const TimelineTrack& t, const std::string& why) {
        Debug::LogError(fmt::format("{}: {}: {}; the track is skipped", asset.file, t.label, why));
    };
    for (const TimelineTrack& t : asset.tracks) {
        if (t.type == TimelineTrackType::Events) {
            // Collected apart from cues_ so that one unbound name drops the whole track, without
            // leaving its earlier markers behind.
            std::vector<Cue> cues;
            const TimelineMarker* unbound = nullptr;
            for (const TimelineMarker& m : t.markers) {
                const auto it = signals_.find(m.name);
                if (it == signals_.end()) {
                    unbound = &m;
                    break;
                }
                cues.push_back(Cue{m.time, &it->second});
            }
            if (unbound) {
                skip(t, fmt::format("no event named \"{}\" is bound in the scene", unbound->name));
                continue;
            }
            cues_.insert(cues_.end(), cues.begin(), cues.end());
            continue;
        }
        GameObject* object = find(t.object);
        if (!object) {
            skip(t, fmt::format("no object named \"{}\" in the scene", t.object));
            continue;
        }
        if (t.type == TimelineTrackType::Camera) {
            VirtualCamera* camera = object->GetComponent<VirtualCamera>();
            if (!camera) {
                skip(t, fmt::format("\"{}\" has no VirtualCamera", t.object));
                continue;
            }
            if (t.fieldOfView > 0.0f) camera->fieldOfView = t.fieldOfView;
        }
        // The track pointer reaches into the asset, which bound_ keeps alive for as long as it is
        // the bound one.
        tracks_.push_back(BoundTrack{&t, Ref<GameObject>(object)});
    }
    // Stable, so markers at the same time are raised in the order of their tracks in the asset.
    std::stable_sort(cues_.begin(), cues_.end(), [](const Cue& a, const Cue& b) { return a.time < b.time; });
}

void PlayableDirector::HideBound() {
    const std::uint64_t generation = generation_;
    // A copy: a hidden object's OnDisable may hand the director another asset.
    const std::vector<BoundTrack> tracks = tracks_;
    for (const BoundTrack& b : tracks) {
        if (b.track->type != TimelineTrackType::Activation && b.track->type != TimelineTrackType::Camera)
            continue;
        if (!Show(b.object, false, generation)) return;
    }
}

// A vanished object or one already in the wanted state counts as success, and SetActive is called
// only on a change. False means the listeners it ran started or stopped a playback, so the caller
// must return.
bool PlayableDirector::Show(const Ref<GameObject>& object, bool shown, std::uint64_t generation) {
    GameObject* o = object.get();
    if (!o || o->activeSelf() == shown) return true;
    o->SetActive(shown);
    return generation == generation_;
}

bool PlayableDirector::ApplyTracks(double at) {
    const std::uint64_t generation = generation_;
    const float t = static_cast<float>(at);
    const bool beforeEnd = at < duration();
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        // A copy, because a listener run by Show may rebind and replace the elements of tracks_.
        const BoundTrack b = tracks_[i];
        GameObject* o = b.object.get();
        if (!o) continue;
        const TimelineTrack& track = *b.track;
        switch (track.type) {
            case TimelineTrackType::Activation:
                if (!Show(b.object, track.Contains(t), generation)) return false;
                break;
            case TimelineTrackType::Transform: {
                const TimelineKey pose = track.Sample(t);
                if (track.hasPosition) o->transform().SetPosition(pose.position);
                if (track.hasRotation) o->transform().SetRotation(pose.rotation);
                break;
            }
            case TimelineTrackType::Camera: {
                const TimelineKey pose = track.Sample(t);
                // Posed before it is shown, so the camera does not become active at the pose it
                // had before.
                o->transform().SetPosition(pose.position);
                o->transform().SetRotation(pose.rotation);
                if (!Show(b.object, beforeEnd, generation)) return false;
                break;
            }
            case TimelineTrackType::Events:
                break;
        }
    }
    return true;
}

void PlayableDirector::RaiseCues(double upTo, std::uint64_t generation) {
    while (generation == generation_ && nextCue_ < cues_.size() &&
           static_cast<double>(cues_[nextCue_].time) <= upTo) {
        Event<>* event = cues_[nextCue_].event;
        // Advanced before Invoke, since the listener may seek or start another playback, which
        // sets nextCue_ itself; advancing afterwards would skip a cue or raise this one twice.
        ++nextCue_;
        event->Invoke();
    }
}
