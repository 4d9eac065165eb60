#pragma once
// The analytics service: an initialisation and progression events (a status and one text,
// "Starting Level0"). Sinks: FileAnalytics (desktop, a JSON-lines file), RecordingAnalytics
// (tests); AnalyticsTap shows every event to a listener as well (the engine's trace).

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fr {

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete", "fail".
std::string_view statusName(ProgressionStatus status);

class Analytics {
public:
    virtual ~Analytics() = default;
    // Default set-up; may be called again at every level start.
    virtual void initialize() = 0;
    virtual void progressionEvent(ProgressionStatus status, std::string_view text) = 0;
};

using AnalyticsListener = std::function<void(ProgressionStatus status, std::string_view text)>;

// Forwards every call to a sink; shows each event to the listener first.
class AnalyticsTap final : public Analytics {
public:
    AnalyticsTap(Analytics& sink, AnalyticsListener listener) : sink_(sink), listener_(std::move(listener)) {}
    void initialize() override { sink_.initialize(); }
    void progressionEvent(ProgressionStatus status, std::string_view text) override;

private:
    Analytics& sink_;
    AnalyticsListener listener_;
};

// Test double: keeps every call in order.
class RecordingAnalytics final : public Analytics {
public:
    struct Call {
        bool initialize = false;  // true: an initialisation; false: the event below
        ProgressionStatus status = ProgressionStatus::Start;
        std::string text;
    };

    void initialize() override { calls_.push_back({true, ProgressionStatus::Start, {}}); }
    void progressionEvent(ProgressionStatus status, std::string_view text) override {
        calls_.push_back({false, status, std::string(text)});
    }

    const std::vector<Call>& calls() const { return calls_; }
    // The calls as lines: "initialize", "start Starting Level0".
    std::vector<std::string> lines() const;
    int initializations() const;
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

}  // namespace fr
