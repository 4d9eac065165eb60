#include "platform/web/web_analytics.hpp"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(void, fr_analytics_event, (const char* line), {
    var text = UTF8ToString(line);
    if (!globalThis.fieldraceAnalytics) globalThis.fieldraceAnalytics = [];
    globalThis.fieldraceAnalytics.push(JSON.parse(text));
    console.log("analytics: " + text);
});
// clang-format on

// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(void, fr_analytics_initialize, (), {
    if (!globalThis.fieldraceAnalytics) globalThis.fieldraceAnalytics = [];
});
// clang-format on

}  // namespace

namespace fr {

WebAnalytics::WebAnalytics(std::function<double()> clock) : clock_(std::move(clock)) {}

void WebAnalytics::initialize() {
    fr_analytics_initialize();
}

void WebAnalytics::progressionEvent(ProgressionStatus status, std::string_view text) {
    nlohmann::ordered_json event;
    event["time"] = clock_ ? clock_() : 0.0;
    event["status"] = statusName(status);
    event["text"] = std::string(text);
    fr_analytics_event(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

}  // namespace fr
