#pragma once
// The crash harness of the save tests: a forked child writes counter = first, first + 1, ... for
// ever, tells the parent once its first write has landed (so every round makes progress), and is
// SIGKILLed after a random delay of up to `maxDelayMicros`. The parent then checks what is on disk.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>

struct KillResult {
    bool killed = false;  // the child died of the kill, after one write (not on its own)
    std::string what;     // why not, for the failure message
};

inline KillResult KillWhileWriting(std::int64_t first, const std::function<bool(std::int64_t)>& write,
                                   std::mt19937& rng, int maxDelayMicros = 3000) {
    int ready[2];
    if (::pipe(ready) != 0) return {false, "pipe failed"};
    const pid_t child = ::fork();
    if (child == -1) return {false, "fork failed"};
    if (child == 0) {
        ::close(ready[0]);
        for (std::int64_t counter = first;; ++counter) {
            if (!write(counter)) ::_exit(3);
            if (counter == first && ::write(ready[1], "r", 1) != 1) ::_exit(4);
        }
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    std::uniform_int_distribution<int> delay(0, maxDelayMicros);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return {false, "waitpid failed"};
    if (!(started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        return {false, "the writer failed on its own, status " + std::to_string(status)};
    return {true, {}};
}
