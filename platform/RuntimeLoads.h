#pragma once
// The runtime's own records of scene loads in progress (Runtime.h declares them; RuntimeScenes.cpp
// runs the loads). Not for behaviours.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"

struct Runtime::LoadClock {
    using Clock = std::chrono::steady_clock;
    std::string scene;
    Clock::time_point start = Clock::now();
    Clock::time_point lastMark = start;
    double longestMs = 0.0;
    int frames = 0;
    long long shownAfterFrame = -1;  // the frame count when its scene took over; -1 while loading
    bool dropped = false;
};

struct Runtime::BackgroundLoad {
    enum class Stage { Asked, Preparing, Ready };
    std::shared_ptr<AsyncOperation> op;
    std::shared_ptr<LoadClock> clock;
    Stage stage = Stage::Asked;
    std::unique_ptr<Scene> staged;
    std::vector<Ref<Behaviour>> toWake;
};
