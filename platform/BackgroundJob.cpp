/*
 * Hands one job at a time to a lazily started thread, with state_ under mutex_ deciding who runs
 * it. Start queues the job and wakes the thread; whichever of Work and Wait first finds it Queued
 * runs it through RunQueued. Wait then returns the state to Idle.
 */
#include "platform/BackgroundJob.h"

#include <utility>

// The thread, declared last, goes first: its stop request wakes it and it is joined.
BackgroundJob::~BackgroundJob() {
    Wait();
}

void BackgroundJob::Start(std::function<void()> job) {
    Wait();
    if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { Work(stop); });
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        state_ = State::Queued;
    }
    queued_.notify_one();
}

void BackgroundJob::RunQueued(std::unique_lock<std::mutex>& lock) {
    std::function<void()> job = std::move(job_);
    job_ = nullptr;
    state_ = State::Running;
    // The mutex is free during the job, so a Wait meanwhile can see Running and sleep on done_.
    lock.unlock();
    job();
    lock.lock();
}

void BackgroundJob::Wait() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Queued) {
        RunQueued(lock);  // not taken up yet: done here
    } else if (state_ == State::Running) {
        done_.wait(lock, [this] { return state_ == State::Done; });
    }
    state_ = State::Idle;
}

void BackgroundJob::Work(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!queued_.wait(lock, stop, [this] { return state_ == State::Queued; })) return;
        RunQueued(lock);
        state_ = State::Done;
        done_.notify_all();
    }
}
