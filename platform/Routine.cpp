/*
 * Runs coroutines one step at a time and recycles their frames through per-thread free lists. Each
 * co_await goes through an await_transform overload, which only records the wait in the promise
 * and suspends. Step later checks that record through WaitOver and resumes the handle once the
 * wait is over. A routine waiting on another owns it, so stepping the outermost one steps the
 * whole chain, innermost first.
 */
#include "platform/Routine.h"

#include "platform/Time.h"

namespace routine_detail {
namespace {

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are kept

struct FreeFrames {
    struct Node {
        Node* next;
    };
    Node* heads[kClasses] = {};
    // False once the thread's lists are gone (a routine freed later goes straight to the heap).
    bool open = true;
    ~FreeFrames() {
        open = false;
        for (Node*& head : heads)
            while (head) {
                Node* next = head->next;
                ::operator delete(head);
                head = next;
            }
    }
};

thread_local FreeFrames tFree;

// Rounds up to whole 64-byte classes, numbered from 1: 1 to 64 bytes give 1, 65 give 2, 4096 give
// 64, and 4097 give 65, which is past the lists.
std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes;
}

}  // namespace

void* AllocateFrame(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses || !tFree.open) return ::operator new(size);
    if (FreeFrames::Node* n = tFree.heads[c - 1]) {
        tFree.heads[c - 1] = n->next;
        return n;
    }
    // The full class size is allocated, not just the size asked for, so that any later frame of
    // the same class fits in the recycled block.
    return ::operator new(c* kClassBytes);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (!frame) return;
    if (c == 0 || c > kClasses || !tFree.open) {
        ::operator delete(frame);
        return;
    }
    auto* n = static_cast<FreeFrames::Node*>(frame);
    n->next = tFree.heads[c - 1];
    tFree.heads[c - 1] = n;
}

}  // namespace routine_detail

using routine_detail::WaitKind;

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = {WaitKind::GameSeconds, w.seconds, Time::timeAsDouble() + w.seconds, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSecondsRealtime w) {
    wait = {WaitKind::RealSeconds, w.seconds, Time::realtimeSinceStartup() + w.seconds, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = {WaitKind::NextFrame, 0.0, 0.0, {}};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = {WaitKind::Until, 0.0, 0.0, std::move(w.condition)};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& c) {
    wait = {WaitKind::Child, 0.0, 0.0, {}};
    // Takes the frame over from the temporary, whose destructor would otherwise destroy it; from
    // here on the promise frees it.
    child = c.release();
    return {};
}

namespace {

bool StepHandle(Routine::Handle h, double gameTime, double realTime, bool firstRun);

// True when the handle's wait is over (a child routine is stepped as part of the check).
bool WaitOver(Routine::Handle h, double gameTime, double realTime) {
    auto& p = h.promise();
    switch (p.wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return gameTime >= p.wait.deadline;
        case WaitKind::RealSeconds:
            return realTime >= p.wait.deadline;
        case WaitKind::Until:
            return !p.wait.condition || p.wait.condition();
        case WaitKind::Child: {
            Routine::Handle child = p.child;
            bool running = false;
            if (child) {
                try {
                    running = StepHandle(child, gameTime, realTime, false);
                } catch (...) {
                    // The exception goes on to the caller of Step; the waiting routine's body is
                    // not resumed with it.
                    child.destroy();
                    p.child = {};
                    throw;
                }
            }
            if (running) return false;
            if (child) child.destroy();
            p.child = {};
            return true;
        }
    }
    return true;
}

bool StepHandle(Routine::Handle h, double gameTime, double realTime, bool firstRun) {
    if (h.done()) return false;
    if (!firstRun && !WaitOver(h, gameTime, realTime)) return true;
    // Cleared before resuming, so that a wait found afterwards was set by this run and is not left
    // over from the last one.
    h.promise().wait = {};
    h.resume();
    // A child awaited for the first time runs at once, up to its own first wait.
    if (!h.done() && h.promise().wait.kind == WaitKind::Child && h.promise().child) {
        Routine::Handle child = h.promise().child;
        bool running;
        try {
            running = StepHandle(child, gameTime, realTime, true);
        } catch (...) {
            child.destroy();
            h.promise().child = {};
            throw;
        }
        if (!running) {
            child.destroy();
            h.promise().child = {};
            // The child finished without waiting, so the parent goes on within the same step.
            return StepHandle(h, gameTime, realTime, true);
        }
    }
    // An escaped exception leaves the routine at its final suspend point, so it counts as done.
    // Taking the error out makes a later Step return false instead of throwing again.
    if (h.promise().error) std::rethrow_exception(std::exchange(h.promise().error, nullptr));
    return !h.done();
}

}  // namespace

bool Routine::Step(double gameTime, double realTime, bool firstRun) {
    if (!handle_) return false;
    return StepHandle(handle_, gameTime, realTime, firstRun);
}
