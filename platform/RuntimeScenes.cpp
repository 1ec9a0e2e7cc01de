// Scene loading: the builders by name, loads at once or at the end of a frame, background loads that
// build the next scene unwoken while the current one draws, and the line each load writes once its
// scene has shown its first frame. The frame order itself is in Runtime.cpp.
#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "platform/BackgroundJob.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/RuntimeLoads.h"

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool Runtime::HasScene(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

std::vector<std::string> Runtime::SceneNames() const {
    std::vector<std::string> names;
    for (auto& [n, b] : builders_)
        names.push_back(n);
    return names;
}

void Runtime::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Debug::LogError(fmt::format("Scene \"{}\" is not registered; the load is ignored", name));
        return;
    }
    pendingLoad_ = std::string(name);
    if (pendingLoadClock_) pendingLoadClock_->dropped = true;  // the later call wins
    pendingLoadClock_ = StartClock(pendingLoad_);
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = std::string(name);
    if (!HasScene(name)) {
        Debug::LogError(fmt::format("Scene \"{}\" is not registered; the load is ignored", name));
        op->isDone = true;
        return op;
    }
    auto load = std::make_unique<BackgroundLoad>();
    load->op = op;
    load->clock = StartClock(op->sceneName);
    asyncLoads_.push_back(std::move(load));
    return op;
}

void Runtime::LoadSceneNow(std::string_view name) {
    if (!HasScene(name)) {
        Debug::LogError(fmt::format("Scene \"{}\" is not registered; the load is ignored", name));
        return;
    }
    const std::shared_ptr<LoadClock> clock = StartClock(std::string(name));
    PerformLoad(std::string(name));
    EndOfFrameDestroys();
    Compact();
    SceneShown(clock);
}

// ---------------------------------------------------------------- background loads

void Runtime::AdvanceBackgroundLoad() {
    if (asyncLoads_.empty()) return;
    BackgroundLoad& load = *asyncLoads_.front();
    switch (load.stage) {
        case BackgroundLoad::Stage::Asked:
            try {
                BuildStaged(load);
            } catch (...) {
                // A builder that throws fails the load as it would fail LoadScene: once, to the caller.
                load.clock->dropped = true;
                asyncLoads_.pop_front();
                throw;
            }
            break;
        case BackgroundLoad::Stage::Preparing:
            loader_->Wait();
            load.stage = BackgroundLoad::Stage::Ready;
            load.op->progress = 0.9f;
            break;
        case BackgroundLoad::Stage::Ready:
            if (!load.op->allowSceneActivation) break;
            {
                // Off the queue first: a listener of `completed` may ask for the next load.
                std::unique_ptr<BackgroundLoad> done = std::move(asyncLoads_.front());
                asyncLoads_.pop_front();
                ActivateStaged(*done);
            }
            break;
    }
}

void Runtime::BuildStaged(BackgroundLoad& load) {
    const std::string& name = load.op->sceneName;
    auto staged = std::make_unique<Scene>(name);
    SceneBuilder& builder = builders_.find(name)->second;
    {
        // While the builder runs, the scene it builds is the one CreateObject and Instantiate make
        // objects in; the old scene is back before any hook of it runs again.
        std::swap(active_, staged);
        struct Restore {
            std::unique_ptr<Scene>& active;
            std::unique_ptr<Scene>& staged;
            ~Restore() { std::swap(active, staged); }
        } restore{active_, staged};
        load.toWake = DeferredBatch([&] { builder(*active_); });
    }
    load.staged = std::move(staged);
    std::vector<std::function<void()>> work;
    for (RuntimeService* s : services_)
        if (std::function<void()> job = s->PrepareScene(*load.staged)) work.push_back(std::move(job));
    if (work.empty()) {
        load.stage = BackgroundLoad::Stage::Ready;
        load.op->progress = 0.9f;
        return;
    }
    if (!loader_) loader_ = std::make_unique<BackgroundJob>();
    loader_->Start([work = std::move(work)] {
        for (const auto& job : work)
            job();
    });
    load.stage = BackgroundLoad::Stage::Preparing;
    // The build and the services' work, as two equal shares of the load.
    load.op->progress = 0.45f;
}

void Runtime::ActivateStaged(BackgroundLoad& load) {
    UnloadScene(*active_);
    active_ = std::move(load.staged);
    Scene& scene = *active_;
    for (RuntimeService* s : services_)
        s->SceneLoaded(scene);
    WakeBatch(load.toWake);
    load.toWake.clear();
    EndOfFrameDestroys();
    SceneShown(load.clock);
    load.op->progress = 1.0f;
    load.op->isDone = true;
    load.op->completed.Invoke();
}

void Runtime::DropBackgroundLoads() {
    if (loader_) loader_->Wait();
    while (!asyncLoads_.empty()) {
        std::unique_ptr<BackgroundLoad> load = std::move(asyncLoads_.front());
        asyncLoads_.pop_front();
        load->clock->dropped = true;
        if (load->staged) UnloadScene(*load->staged);
    }
}

// ---------------------------------------------------------------- load clocks

std::shared_ptr<Runtime::LoadClock> Runtime::StartClock(const std::string& scene) {
    auto clock = std::make_shared<LoadClock>();
    clock->scene = scene;
    loadClocks_.push_back(clock);
    return clock;
}

void Runtime::SceneShown(const std::shared_ptr<LoadClock>& clock) {
    // A scene replaced before it ran a frame says nothing.
    for (auto& c : loadClocks_)
        if (c->shownAfterFrame >= 0) c->dropped = true;
    clock->shownAfterFrame = frameCount;
}

void Runtime::MarkFrameEnd() {
    if (loadClocks_.empty()) return;
    const auto now = LoadClock::Clock::now();
    for (auto& c : loadClocks_) {
        if (c->dropped) continue;
        const double ms = std::chrono::duration<double, std::milli>(now - c->lastMark).count();
        c->longestMs = std::max(c->longestMs, ms);
        c->lastMark = now;
        ++c->frames;
        if (c->shownAfterFrame < 0 || frameCount <= c->shownAfterFrame) continue;
        const double total = std::chrono::duration<double, std::milli>(now - c->start).count();
        Debug::Log(fmt::format("Scene \"{}\" loaded in {:.0f} ms over {} frame{} (longest frame {:.0f} ms)",
                               c->scene, total, c->frames, c->frames == 1 ? "" : "s", c->longestMs));
        c->dropped = true;
    }
    std::erase_if(loadClocks_, [](const std::shared_ptr<LoadClock>& c) { return c->dropped; });
}

void Runtime::PerformLoad(const std::string& name) {
    // A synchronous load: from the unload of the old scene to the wake of the new, nothing else runs.
    UnloadScene(*active_);
    active_ = std::make_unique<Scene>(name);
    SceneBuilder& builder = builders_.find(name)->second;
    Scene& scene = *active_;
    CreationBatch([&] { builder(scene); },
                  [&] {
                      for (RuntimeService* s : services_)
                          s->SceneLoaded(scene);
                  });
}

void Runtime::UnloadScene(Scene& scene) {
    for (RuntimeService* s : services_)
        s->SceneUnloading(scene);
    for (GameObject* root : scene.GetRootGameObjects()) {
        Ref<GameObject> alive(root);
        if (alive) DestroyNow(*root);
    }
    EndOfFrameDestroys();
}

std::vector<Scene*> Runtime::loadedScenes() {
    return {active_.get(), persistent_.get()};
}
