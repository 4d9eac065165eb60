#pragma once
// Analytics in the browser: each event is one console line
//   analytics: {"time":12.5,"status":"start","text":"Starting Level0"}
// and the same object is pushed onto the page's in-memory queue, the JavaScript array
// globalThis.fieldraceAnalytics (made on first use), where a later uploader or a test
// reads it. `time` is the clock's seconds (the engine's game time by default in the runner).

#include <functional>

#include "platform/services/analytics.hpp"

namespace fr {

class WebAnalytics final : public Analytics {
public:
    explicit WebAnalytics(std::function<double()> clock = {});
    void initialize() override;
    void progressionEvent(ProgressionStatus status, std::string_view text) override;

private:
    std::function<double()> clock_;
};

}  // namespace fr
