/*
 * Gives progression statuses fixed lowercase words, passes tapped events on to the sink, and
 * renders recorded calls as text lines in call order.
 */
#include "platform/services/analytics.hpp"

#include <algorithm>

namespace fr {

std::string_view statusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return "start";
}

void AnalyticsTap::progressionEvent(ProgressionStatus status, std::string_view text) {
    // Calling an empty std::function throws, so a tap without a listener goes straight to the
    // sink.
    if (listener_) listener_(status, text);
    sink_.progressionEvent(status, text);
}

std::vector<std::string> RecordingAnalytics::lines() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const Call& call : calls_)
        out.push_back(call.initialize ? std::string("initialize")
                                      : std::string(statusName(call.status)) + " " + call.text);
    return out;
}

int RecordingAnalytics::initializations() const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.initialize; }));
}

}  // namespace fr
