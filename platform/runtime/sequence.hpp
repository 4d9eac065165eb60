#pragma once
// Timed sequences: C++20 coroutines started from a component (Component::startSequence).
//
//   Sequence Harvester::PlayFeedbacks() {
//       for (;;) {
//           ...
//           co_await waitSeconds(1);
//       }
//   }
//
// A sequence runs its first pass at once, then resumes where the frame says: waits of
// seconds, one frame, a condition and a background load resume in step 5 of a later frame;
// a wait for one fixed step resumes after the physics of the next fixed step.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace fr {

struct SequenceTask;
struct AsyncLoad;

class Sequence {
public:
    struct promise_type {
        SequenceTask* task = nullptr;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Awaitables. Each registers the wait with the running task; the scheduler resumes it.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitLoad {
    std::shared_ptr<AsyncLoad> load;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Wait `seconds` of game time; 0 or less resumes at the next frame.
inline WaitSeconds waitSeconds(double seconds) {
    return WaitSeconds{seconds};
}
inline WaitFrame nextFrame() {
    return {};
}
inline WaitFixedStep nextFixedStep() {
    return {};
}
// Checked once a frame, in step 5; the first check is at the next frame.
inline WaitUntil waitUntil(std::function<bool()> condition) {
    return WaitUntil{std::move(condition)};
}
inline WaitLoad waitLoad(std::shared_ptr<AsyncLoad> load) {
    return WaitLoad{std::move(load)};
}

}  // namespace fr
