/*
 * Checks the index, the list entry and the director in turn before touching playback, so a call
 * that fails leaves a running cut-scene as it is.
 */
#include "flow/TimelineManager.h"

#include <string>

#include "platform/Log.h"

void TimelineManager::PlayCutScene(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= timelineAssets.size()) return;
    const auto& asset = timelineAssets[static_cast<std::size_t>(index)];
    if (!asset) {
        Debug::LogError("no playable assest present in " + std::to_string(index) + " index of  list");
        return;
    }
    if (!playableDirector) return;
    // The asset goes in first, because Play starts whatever the director holds.
    playableDirector->playableAsset = asset;
    playableDirector->Play();
}

void TimelineManager::skipCurrentCutScene() {
    PlayableDirector* director = playableDirector.get();
    if (!director || !director->playableAsset) return;
    director->time = director->duration();
}
