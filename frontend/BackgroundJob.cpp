/*
 * Runs one job at a time on a worker thread that the first Start creates. Start first waits out
 * the previous job, and Wait runs a still queued job on the calling thread instead of waiting for
 * the worker. The mutex guards the state and the job, and is let go while a job runs.
 */
#include "frontend/BackgroundJob.h"

#include <utility>

BackgroundJob::~BackgroundJob() {
    Wait();
    if (thread_.joinable()) {
        thread_.request_stop();
        queued_.notify_all();
        thread_.join();
    }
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

void BackgroundJob::Wait() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Queued) {
        // Not taken up yet: done here.
        std::function<void()> job = std::move(job_);
        job_ = nullptr;
        state_ = State::Running;
        lock.unlock();
        job();
        lock.lock();
    } else if (state_ == State::Running) {
        done_.wait(lock, [this] { return state_ == State::Done; });
    }
    state_ = State::Idle;
}

void BackgroundJob::Work(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A worker woken after Wait took the job finds it no longer Queued and sleeps on.
        if (!queued_.wait(lock, stop, [this] { return state_ == State::Queued; })) return;
        std::function<void()> job = std::move(job_);
        job_ = nullptr;
        state_ = State::Running;
        lock.unlock();
        job();
        lock.lock();
        state_ = State::Done;
        done_.notify_all();
    }
}
