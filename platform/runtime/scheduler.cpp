/*
 * Runs delayed calls and resumable sequences for components, against a clock that other code
 * advances. Timers sit in a heap keyed by due time; sequences sit in a list of tasks. Control goes
 * from start or a resume pass into the coroutine, whose co_await comes back through registerWait
 * to record what the task waits for. Cancelling and stopping just set flags, and collect later
 * frees what is flagged or ownerless. Collect must not run from inside a sequence, where it could
 * destroy a frame still executing.
 */
#include "platform/runtime/scheduler.hpp"

#include <algorithm>
#include <cassert>

#include "platform/runtime/component.hpp"
#include "platform/runtime/scene_object.hpp"

namespace fr {

// A coroutine handle does not free its frame when it goes away, and start took the frame from the
// Sequence, so frames still held here are destroyed by hand.
Scheduler::~Scheduler() {
    for (auto& task : tasks_)
        if (task->coroutine) task->coroutine.destroy();
}

// The standard heap functions keep the largest element in front, so comparing by "later" puts the
// earliest timer there. Equal due times fall back to the order number, lower first.
bool Scheduler::later(const Timer& a, const Timer& b) {
    if (a.due != b.due) return a.due > b.due;
    return a.order > b.order;
}

void Scheduler::addTimer(const Component& owner, double delay, double period, bool repeating,
                         std::function<void()> call) {
    Timer timer{clock_.time + std::max(0.0, delay),
                period,
                nextTimerOrder_++,
                owner.handle(),
                repeating,
                false,
                std::move(call)};
    timers_.push_back(std::move(timer));
    std::push_heap(timers_.begin(), timers_.end(), later);
}

void Scheduler::cancelTimers(RawHandle owner) {
    // Marking leaves due and order untouched, so the heap stays valid; erasing here would mean
    // rebuilding it.
    for (Timer& timer : timers_)
        if (timer.owner == owner) timer.cancelled = true;
}

void Scheduler::runTimers() {
    // Take every timer that is due now, then call them in order of due time. Timers added
    // or re-armed by these calls wait for a later frame, so a repeating timer fires at
    // most once per frame and nothing is paid twice for one frame.
    std::vector<Timer> due;
    while (!timers_.empty() && timers_.front().due <= clock_.time) {
        // Moves the earliest timer to the back, where it can be taken out while the rest stays a
        // heap.
        std::pop_heap(timers_.begin(), timers_.end(), later);
        due.push_back(std::move(timers_.back()));
        timers_.pop_back();
    }
    for (Timer& timer : due) {
        // An earlier call in this pass may have destroyed the owner, so the handle is looked up
        // right before the call.
        if (timer.cancelled || !detail::lookupComponent(timer.owner)) continue;
        // Copy the call: it may cancel its own timer or add new ones.
        std::function<void()> call = timer.call;
        call();
        if (!timer.repeating || timer.cancelled) continue;
        Component* owner = detail::lookupComponent(timer.owner);
        if (!owner) continue;
        // A period of 0 or less repeats once a frame; a backlog is never paid.
        double next = timer.due + timer.period;
        // With due 1.0 and period 0.5, a call at time 1.1 re-arms for 1.5 and keeps the rhythm; a
        // call at 2.2 finds 1.5 already past and re-arms for 2.2, which is due in the next frame.
        if (timer.period <= 0 || next <= clock_.time) next = clock_.time;
        timer.due = next;
        timers_.push_back(std::move(timer));
        std::push_heap(timers_.begin(), timers_.end(), later);
    }
}

void Scheduler::start(const Component& owner, std::uint32_t epoch, Sequence sequence) {
    auto task = std::make_unique<SequenceTask>();
    task->coroutine = sequence.release();
    task->owner = owner.handle();
    task->epoch = epoch;
    task->serial = nextTaskSerial_++;
    task->clock = &clock_;
    // The first pass may reach a co_await at once, and registerWait finds the task through the
    // promise, so this link must exist before resume.
    task->coroutine.promise().task = task.get();
    SequenceTask* raw = task.get();
    // The first pass may start further sequences and make tasks_ reallocate; raw stays valid
    // because the vector holds pointers, not the tasks themselves.
    tasks_.push_back(std::move(task));
    resume(*raw);
}

void Scheduler::resume(SequenceTask& task) {
    // Reset before resuming, because the coroutine registers its next wait from inside resume(); a
    // reset afterwards would wipe it.
    task.wait = WaitKind::Running;
    task.until = nullptr;
    task.load = nullptr;
    task.coroutine.resume();
    if (task.coroutine.done()) task.finished = true;
}

bool Scheduler::ownerAlive(const SequenceTask& task) const {
    Component* owner = detail::lookupComponent(task.owner);
    return owner && owner->sequenceEpoch() == task.epoch;
}

void Scheduler::stopSequences(RawHandle owner) {
    // A sequence may stop its own owner while it runs, so its frame cannot be destroyed here. The
    // flag is not cleared again, even if the coroutine registers another wait.
    for (auto& task : tasks_)
        if (task->owner == owner) task->finished = true;
}

void Scheduler::resumeFrameWaits() {
    const std::size_t count = tasks_.size();  // sequences started from here wait their turn
    for (std::size_t i = 0; i < count; ++i) {
        SequenceTask& task = *tasks_[i];
        if (task.finished || task.wait == WaitKind::Running || task.wait == WaitKind::FixedStep) continue;
        if (!ownerAlive(task)) {
            task.finished = true;
            continue;
        }
        if (task.registeredFrame >= clock_.frame) continue;  // waits last at least until the next frame
        bool ready = false;
        switch (task.wait) {
            case WaitKind::Seconds:
                // A wait of 1 second registered at time 2.0 resumes in the first later frame at
                // 3.0 or after. If that is 3.02, a following 1-second wait counts from there, to
                // 4.02.
                ready = clock_.time >= task.wakeTime;
                break;
            case WaitKind::Frame:
                ready = true;
                break;
            case WaitKind::Until:
                ready = !task.until || task.until();
                break;
            case WaitKind::Load:
                ready = !task.load || task.load->done;
                break;
            default:
                break;
        }
        if (ready) resume(task);
    }
}

void Scheduler::resumeFixedStepWaits() {
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        SequenceTask& task = *tasks_[i];
        if (task.finished || task.wait != WaitKind::FixedStep) continue;
        if (!ownerAlive(task)) {
            task.finished = true;
            continue;
        }
        // The clock's point must have grown before this pass: a wait registered at point 5 resumes
        // at 6, and one registered during this loop waits for the next step.
        if (task.registeredFixedStep < clock_.fixedStepPoint) resume(task);
    }
}

void Scheduler::collect() {
    for (auto& task : tasks_)
        if (!task->finished && task->wait != WaitKind::Running && !ownerAlive(*task)) task->finished = true;
    // Stable, so the surviving sequences keep being resumed in the order they were started.
    auto dead = std::stable_partition(tasks_.begin(), tasks_.end(), [](const auto& task) { return !task->finished; });
    for (auto it = dead; it != tasks_.end(); ++it)
        if ((*it)->coroutine) (*it)->coroutine.destroy();
    tasks_.erase(dead, tasks_.end());

    auto alive = [](const Timer& t) { return !t.cancelled && detail::lookupComponent(t.owner) != nullptr; };
    if (!std::all_of(timers_.begin(), timers_.end(), alive)) {
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return !alive(t); }),
                      timers_.end());
        // Removing entries from the middle breaks the heap order that runTimers relies on.
        std::make_heap(timers_.begin(), timers_.end(), later);
    }
}

void Scheduler::registerWait(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> until,
                             std::shared_ptr<AsyncLoad> load) {
    SequenceTask* task = h.promise().task;
    assert(task && "a sequence must be started with Component::startSequence");
    const Clock& clock = *static_cast<const Clock*>(task->clock);
    task->wait = kind;
    task->registeredFrame = clock.frame;
    task->registeredFixedStep = clock.fixedStepPoint;
    task->wakeTime = clock.time + seconds;
    // A wait of 0 or less becomes a plain one-frame wait.
    if (kind == WaitKind::Seconds && seconds <= 0) task->wait = WaitKind::Frame;
    task->until = std::move(until);
    task->load = std::move(load);
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    Scheduler::registerWait(h, WaitKind::Seconds, seconds, nullptr, nullptr);
}
void WaitFrame::await_suspend(Sequence::Handle h) const {
    Scheduler::registerWait(h, WaitKind::Frame, 0, nullptr, nullptr);
}
void WaitFixedStep::await_suspend(Sequence::Handle h) const {
    Scheduler::registerWait(h, WaitKind::FixedStep, 0, nullptr, nullptr);
}
void WaitUntil::await_suspend(Sequence::Handle h) const {
    Scheduler::registerWait(h, WaitKind::Until, 0, condition, nullptr);
}
void WaitLoad::await_suspend(Sequence::Handle h) const {
    Scheduler::registerWait(h, WaitKind::Load, 0, nullptr, load);
}

}  // namespace fr
