#pragma once
// One job at a time, run on a thread of its own while the caller goes on; Wait() returns once it has
// run. A job the thread has not taken up yet by then is run by the caller itself, so waiting never
// costs more than doing the job in the first place (on a machine whose cores are all busy, the thread
// may be woken late).
//
// The renderer places its jointed figures this way while it draws the still station; the runtime bakes
// the navigation of a scene loading in the background this way while the old scene goes on.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

class BackgroundJob {
public:
    BackgroundJob() = default;
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Hands `job` to the thread (started the first time); a job started before must have been waited for.
    void Start(std::function<void()> job);
    // Returns once the job started last has run (at once when there is none).
    void Wait();

private:
    enum class State { Idle, Queued, Running, Done };
    void Work(std::stop_token stop);
    // Takes the queued job and runs it with `lock` released; `lock` is held again on return.
    void RunQueued(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable_any queued_;
    std::condition_variable done_;
    std::function<void()> job_;
    State state_ = State::Idle;
    std::jthread thread_;
};
