// The cut-scene data (assets/cutscenes/flyover.json), read as the gameplay scene reads the fly-over
// and played as the director plays it: every track sampled across the whole cut-scene and past both
// ends. A cut-scene that reads as good must pose its objects at finite places.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/Finding.h"
#include "platform/Log.h"
#include "platform/timeline/TimelineAsset.h"

namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Iteration iteration;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto asset = TimelineAsset::Parse(text, "flyover.json");
    for (const std::string& line : Debug::Captured())
        if (MissedCheck(line, "flyover.json", text)) Finding(line);
    if (!asset) return 0;
    if (!std::isfinite(asset->duration) || asset->duration < 0.0f) Finding("a duration below 0 read as good");
    constexpr int kSteps = 16;
    for (const TimelineTrack& track : asset->tracks) {
        for (int i = -1; i <= kSteps + 1; ++i) {
            const float t = asset->duration * static_cast<float>(i) / kSteps;
            (void)track.Contains(t);
            if (track.keys.empty()) continue;
            const TimelineKey key = track.Sample(t);
            if (!Finite(key.position) || !Finite(key.rotation) || !Finite(key.lookAt))
                Finding("a track of a good cut-scene samples to a pose that is not finite");
        }
        // What the director counts on: every time on the cut-scene's clock, keys and markers in order.
        const auto onClock = [&](float t) { return t >= 0.0f && t <= asset->duration; };
        for (std::size_t k = 0; k < track.keys.size(); ++k) {
            if (!onClock(track.keys[k].time)) Finding("a key off the cut-scene's clock");
            if (k > 0 && track.keys[k].time < track.keys[k - 1].time) Finding("keys out of time order");
        }
        for (std::size_t k = 0; k < track.markers.size(); ++k) {
            if (!onClock(track.markers[k].time)) Finding("a marker off the cut-scene's clock");
            if (k > 0 && track.markers[k].time < track.markers[k - 1].time)
                Finding("markers out of time order");
        }
        for (const TimelineInterval& interval : track.intervals)
            if (!onClock(interval.start) || !onClock(interval.end) || !(interval.end > interval.start))
                Finding("an interval off the clock or ending before it starts");
    }
    return 0;
}
