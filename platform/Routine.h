#pragma once
// Routines: C++20 coroutines owned by a behaviour, the game's timed sequences.
//
//   Routine CRDelayInStart() { co_await WaitSeconds(startDelay); Spawn(); canSpawn = true; }
//   StartCoroutine(CRDelayInStart());
//
// A started routine runs at once up to its first wait; afterwards the runtime resumes it once per
// frame in the routine phase when its wait is over. It ends when it returns, by StopCoroutine /
// StopAllCoroutines, when its object is hidden, or when its behaviour is destroyed. An exception that
// escapes a routine is logged with the object's name and ends only that routine.
//
// Write routines as member functions (they may use `this`: the routine never outlives its owner).
// Do not pass references to locals of the caller into a routine.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

class Routine;

namespace routine_detail {
enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, Child };
struct Wait {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;  // length; the deadline is taken from the clock when the wait begins
    double deadline = 0.0;
    std::function<bool()> condition;
};
// A routine's frame comes from a free list of its thread, by size class, and goes back to it when the
// routine ends: a behaviour that starts the same routine again and again (a pulse, a blink) costs no
// heap allocation once the first has run. Frames above the largest class come from the heap.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;
}  // namespace routine_detail

// Waits this many seconds of game time (stretched by the time scale).
struct WaitSeconds {
    double seconds;
};
// Waits this many seconds of real time (not affected by the time scale).
struct WaitSecondsRealtime {
    double seconds;
};
// Waits until the next frame's routine phase.
struct NextFrame {};
// Waits until the condition holds (checked once per frame in the routine phase). Capture only plain
// values (pointers, numbers) in the condition: g++ 12 can destroy an awaited temporary twice, and a
// captured shared_ptr then frees its block twice (seen as a double free at the routine's end).
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        routine_detail::Wait wait;
        std::coroutine_handle<promise_type> child;  // a routine this one is waiting on
        std::exception_ptr error;

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        static void* operator new(std::size_t size) { return routine_detail::AllocateFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            routine_detail::FreeFrame(frame, size);
        }
        ~promise_type() {
            if (child) child.destroy();
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        // co_await another routine: it runs at once and this one goes on when it has finished.
        std::suspend_always await_transform(Routine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    // Resumes when the wait is over; returns true while the routine still runs. Rethrows what escaped.
    // `gameTime` and `realTime` are the runtime's clocks (seconds).
    bool Step(double gameTime, double realTime, bool firstRun = false);
    Handle release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};
