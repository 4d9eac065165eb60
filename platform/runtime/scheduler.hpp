#pragma once
// Delayed calls, repeating timers and timed sequences, all bound to a component by handle:
// the scheduler checks the handle (and, for sequences, that the object has not been
// deactivated since the start) before every call or resume.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/handle.hpp"
#include "platform/runtime/sequence.hpp"

namespace fr {

class Component;

struct AsyncLoad {
    int sceneIndex = -1;
    bool done = false;
    float progress = 0;
};

enum class WaitKind : std::uint8_t { Running, Seconds, Frame, FixedStep, Until, Load };

struct SequenceTask {
    Sequence::Handle coroutine;
    RawHandle owner;
    std::uint32_t epoch = 0;
    std::uint64_t serial = 0;
    WaitKind wait = WaitKind::Running;
    double wakeTime = 0;
    std::uint64_t registeredFrame = 0;
    std::uint64_t registeredFixedStep = 0;
    std::function<bool()> until;
    std::shared_ptr<AsyncLoad> load;
    bool finished = false;
    const void* clock = nullptr;  // the owning scheduler's Clock
};

class Scheduler {
public:
    // The clocks the scheduler reads; the engine keeps them current.
    struct Clock {
        double time = 0;                   // game seconds since the start of the run
        std::uint64_t frame = 0;           // frame counter
        std::uint64_t fixedStepPoint = 0;  // grows at every post-physics sequence point
    };

    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();

    void addTimer(const Component& owner, double delay, double period, bool repeating, std::function<void()> call);
    void cancelTimers(RawHandle owner);
    // Starts a sequence and runs its first pass. The owner must be active.
    void start(const Component& owner, std::uint32_t epoch, Sequence sequence);
    void stopSequences(RawHandle owner);

    // Step 5 of the frame: due timers in order of due time, then sequences whose wait ended.
    void runTimers();
    void resumeFrameWaits();
    // After the physics of each fixed step.
    void resumeFixedStepWaits();
    // Drops timers and sequences whose owner is gone (after destructions, scene unloads).
    void collect();

    std::size_t timerCount() const { return timers_.size(); }
    std::size_t sequenceCount() const { return tasks_.size(); }

    // Called from the awaitables.
    static void registerWait(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> until,
                             std::shared_ptr<AsyncLoad> load);

private:
    struct Timer {
        double due;
        double period;
        std::uint64_t order;
        RawHandle owner;
        bool repeating;
        bool cancelled = false;
        std::function<void()> call;
    };
    static bool later(const Timer& a, const Timer& b);
    bool ownerAlive(const SequenceTask& task) const;
    void resume(SequenceTask& task);

    const Clock& clock_;
    std::vector<Timer> timers_;  // a binary heap ordered by (due, order)
    std::uint64_t nextTimerOrder_ = 0;
    std::vector<std::unique_ptr<SequenceTask>> tasks_;
    std::uint64_t nextTaskSerial_ = 0;
};

}  // namespace fr
