/*
 * Stamps events, hands them to the listener even at zero capacity, and stores the newest ones.
 */
#include "platform/services/trace.hpp"

namespace fr {

void Trace::record(TraceEvent event) {
    event.time = time_;
    event.frame = frame_;
    if (listener_) listener_(event);
    if (capacity_ == 0) return;
    if (events_.size() >= capacity_) events_.pop_front();
    events_.push_back(std::move(event));
}

}  // namespace fr
