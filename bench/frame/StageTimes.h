#pragma once
// The world renderer's stage times over a loop of frames, as RenderStats and the window give them each
// frame, and their medians. Reserve before the loop: adding a frame then allocates nothing (the frame
// benchmark counts allocations).
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "frontend/GameWindow.h"

struct StageTimes {
    std::vector<double> gather, shadow, opaque, blended, ui;
    std::vector<int> station, settled;  // the station's still batch and the small one rebuilt, each frame
    // Moving things casting into the sun's map, and those drawn into it, summed over the frames.
    long long frames = 0, movingCasters = 0, castersDrawn = 0;

    void Reserve(std::size_t n) {
        for (auto* v : {&gather, &shadow, &opaque, &blended, &ui})
            v->reserve(n);
        station.reserve(n);
        settled.reserve(n);
    }
    void Add(const GameWindow& window) {
        const RenderStats& s = window.stats();
        gather.push_back(s.gatherMs);
        shadow.push_back(s.shadowMs);
        opaque.push_back(s.opaqueMs);
        blended.push_back(s.blendedMs);
        ui.push_back(window.uiMs());
        station.push_back(s.stationRebuilds);
        settled.push_back(s.settledRebuilds);
        ++frames;
        movingCasters += s.movingCasters;
        castersDrawn += s.castersDrawn;
    }
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }
    double PerFrame(long long sum) const {
        return frames ? static_cast<double>(sum) / static_cast<double>(frames) : 0.0;
    }
    // One frame's stages, ", gather 0.412, shadow 0.020, ... ms, the station's still batch rebuilt"
    // (empty when frame `i` was not recorded).
    std::string Frame(std::size_t i) const {
        if (i >= gather.size()) return {};
        return fmt::format(", gather {:.2f}, shadow {:.2f}, opaque {:.2f}, blended {:.2f}, ui {:.2f} ms{}",
                           gather[i], shadow[i], opaque[i], blended[i], ui[i],
                           std::string(station[i] ? ", the station's still batch rebuilt" : "") +
                               (settled[i] ? ", the small still batch rebuilt" : ""));
    }
    // "gather 0.412, shadow 0.020, opaque 1.100, blended 0.031, ui 0.402 ms (median per frame)"
    std::string Medians() const {
        return fmt::format("gather {:.3f}, shadow {:.3f}, opaque {:.3f}, blended {:.3f}, ui {:.3f} ms",
                           Median(gather), Median(shadow), Median(opaque), Median(blended), Median(ui));
    }
};
