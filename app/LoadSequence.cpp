/*
 * Holds a list of background scene loads and starts them one at a time: the constructor splits the
 * entries, Attach joins the runtime's frames, and AfterLateUpdate moves `next_` through the steps.
 */
#include "app/LoadSequence.h"

LoadSequence::LoadSequence(std::vector<std::string> entries) {
    for (std::string& e : entries) {
        const std::size_t colon = e.find(':');
        if (colon == std::string::npos)
            steps_.push_back({{}, std::move(e)});
        else
            steps_.push_back({e.substr(0, colon), e.substr(colon + 1)});
    }
}

LoadSequence::~LoadSequence() {
    if (runtime_) runtime_->RemoveService(this);
}

void LoadSequence::Attach(Runtime& runtime) {
    if (steps_.empty()) return;
    runtime_ = &runtime;
    runtime.AddService(this);
}

void LoadSequence::AfterLateUpdate(float) {
    if (next_ >= steps_.size() || runtime_->loadingInBackground()) return;
    const Scene* active = &runtime_->activeScene();
    if (active != settling_) {
        settling_ = active;
        framesShown_ = 0;
    }
    // The count includes this frame: the 30th one makes it 30, 30 < 30 is false, and the load may
    // start.
    if (++framesShown_ < kSettleFrames) return;
    const Step& step = steps_[next_];
    if (!step.from.empty() && active->name() != step.from) return;
    // Advanced before the load is requested, so a step is asked for once.
    ++next_;
    runtime_->LoadSceneAsync(step.scene);
}

std::vector<std::string> LoadSequence::SceneNames() const {
    std::vector<std::string> names;
    for (const Step& s : steps_) {
        if (!s.from.empty()) names.push_back(s.from);
        names.push_back(s.scene);
    }
    return names;
}
