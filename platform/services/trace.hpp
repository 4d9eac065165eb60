#pragma once
// The trace: what happened in a run, as events that tests read back and the runner writes
// as JSON lines (--trace): effect hook firings, feedback plays, label texts, analytics
// events, scene loads, log lines.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace fr {

struct TraceEvent {
    std::string kind;        // "hook", "feedback", "label", "analytics", "scene", "log", ...
    std::string object;      // object path, if any
    std::string component;   // component type, if any
    std::string field;       // field name, if any
    int index = -1;          // index in an array of hooks, or -1
    std::string text;        // what else there is to say (a label's text, an event's text)
    std::string value = {};  // a value as JSON text (get, setting, money), if any
    double time = 0;         // filled in by the engine
    std::uint64_t frame = 0;
};

class Trace {
public:
    explicit Trace(std::size_t capacity = 100000) : capacity_(capacity) {}
    void record(TraceEvent event);
    void setListener(std::function<void(const TraceEvent&)> listener) { listener_ = std::move(listener); }
    // The detailed events (stored-setting writes, show and hide, animator parameters, fill
    // amounts and slider values, money): off by default, so that traces stay small.
    void setDetailed(bool detailed) { detailed_ = detailed; }
    bool detailed() const { return detailed_; }
    // The most recent events, oldest first.
    const std::deque<TraceEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Stamps time and frame on recorded events (the engine keeps these current).
    void setClock(double time, std::uint64_t frame) {
        time_ = time;
        frame_ = frame;
    }

private:
    std::size_t capacity_;
    std::deque<TraceEvent> events_;
    std::function<void(const TraceEvent&)> listener_;
    double time_ = 0;
    std::uint64_t frame_ = 0;
    bool detailed_ = false;
};

}  // namespace fr
