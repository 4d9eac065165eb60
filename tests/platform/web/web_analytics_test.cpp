/*
 * Checks the events handed to the web analytics object by reading the page's
 * globalThis.fieldraceAnalytics array back as JSON text, so order, time, status and escaping are
 * compared in one string.
 */
#include "platform/web/web_analytics.hpp"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The page's analytics queue as JSON text.
// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(void, queueJson, (char* out, int capacity),
      { stringToUTF8(JSON.stringify(globalThis.fieldraceAnalytics || null), out, capacity); });
// clang-format on

std::string queue() {
    char text[1024];
    queueJson(text, sizeof text);
    return text;
}

}  // namespace

TEST(WebAnalytics, EventsGoToTheQueueInOrder) {
    double now = 1.25;
    fr::WebAnalytics analytics([&] { return now; });
    analytics.initialize();
    EXPECT_EQ(queue(), "[]");
    analytics.progressionEvent(fr::ProgressionStatus::Start, "Starting Level0");
    now = 3;
    // The euro sign (E2 82 AC) passes unchanged, while the lone byte FF is not valid UTF-8 and
    // arrives as U+FFFD, EF BF BD.
    analytics.progressionEvent(fr::ProgressionStatus::Fail, "say \"hi\" \xE2\x82\xAC \xFF");
    EXPECT_EQ(queue(),
              "[{\"time\":1.25,\"status\":\"start\",\"text\":\"Starting Level0\"},"
              "{\"time\":3,\"status\":\"fail\",\"text\":\"say \\\"hi\\\" \xE2\x82\xAC \xEF\xBF\xBD\"}]");
}
