#pragma once
// Plays the scene's cut-scenes by their place in a list and skips the running one. Scene events and
// buttons call it (the gameplay scene's opening fly-over, its Skip button). It keeps no state of its
// own: the director holds what is playing.
#include <memory>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineAsset.h"

class TimelineManager : public Behaviour {
public:
    Ref<PlayableDirector> playableDirector;
    // The cut-scenes by index; an entry may be empty (its file could not be read, or none was given).
    std::vector<std::shared_ptr<const TimelineAsset>> timelineAssets;

    // Hands cut-scene `index` to the director and plays it from the start, replacing one that runs. An
    // empty entry is logged; an index outside the list does nothing.
    void PlayCutScene(int index);
    // Jumps the director's cut-scene to its end: its end state and its remaining events apply as at a
    // normal end. Nothing when the director has no cut-scene.
    void skipCurrentCutScene();
};
