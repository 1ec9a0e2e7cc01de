// One job at a time on a thread of its own: every job started runs exactly once and has run when Wait()
// returns, whichever side ends up running it; a job still pending when the runner goes is run first.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/BackgroundJob.h"

namespace {

TEST(BackgroundJobTest, EveryJobRunsOnceAndHasRunWhenWaitReturns) {
    BackgroundJob job;
    job.Wait();  // nothing started: returns at once
    std::vector<int> done;
    int runs = 0;
    for (int i = 0; i < 5000; ++i) {
        // Unsynchronised on purpose: Wait() must order the job's writes before the caller's reads.
        job.Start([&done, &runs, i] {
            done.push_back(i);
            ++runs;
        });
        if (i % 3 == 0) std::this_thread::yield();  // sometimes the thread takes it up first
        job.Wait();
        ASSERT_EQ(runs, i + 1);
        ASSERT_EQ(done.back(), i);
    }
    job.Wait();  // a second wait finds nothing to wait for
    EXPECT_EQ(runs, 5000);
}

TEST(BackgroundJobTest, AJobRunsOffTheCallersThreadAndStartingAgainWaitsForTheLastOne) {
    BackgroundJob job;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> started{false}, elsewhere{false};
    std::atomic<int> finished{0};
    // A slow job; once the thread has taken it up, the next Start waits for it to finish.
    job.Start([&] {
        started = true;
        elsewhere = std::this_thread::get_id() != caller;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = 1;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!started && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(started) << "the thread never took the job up";
    job.Start([&] { finished = finished * 10 + 2; });
    job.Wait();
    EXPECT_EQ(finished, 12) << "the second job ran after the first had finished";
    EXPECT_TRUE(elsewhere) << "the first job ran on the job's own thread";
}

TEST(BackgroundJobTest, AJobStillPendingWhenTheRunnerGoesIsRunFirst) {
    int runs = 0;
    {
        BackgroundJob job;
        job.Start([&runs] { ++runs; });
    }
    EXPECT_EQ(runs, 1);
}

}  // namespace
