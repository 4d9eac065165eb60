/*
 * Checks the recording sink, which turns calls into text lines, and the tap placed in front of
 * such a sink, which shows events to a listener and passes calls on.
 */
#include "platform/services/analytics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fr::ProgressionStatus;

TEST(Analytics, RecordsCallsInOrder) {
    fr::RecordingAnalytics recording;
    recording.initialize();
    recording.progressionEvent(ProgressionStatus::Start, "Starting Level0");
    recording.initialize();
    recording.progressionEvent(ProgressionStatus::Complete, "Complete Level0");
    // An empty text still leaves the space after the status word, hence "fail " below.
    recording.progressionEvent(ProgressionStatus::Fail, "");
    EXPECT_EQ(recording.lines(), (std::vector<std::string>{"initialize", "start Starting Level0", "initialize",
                                                           "complete Complete Level0", "fail "}));
    // A repeated initialize is neither merged nor refused: it adds a line and counts again.
    EXPECT_EQ(recording.initializations(), 2);
}

TEST(Analytics, TapShowsEventsAndForwardsEverything) {
    fr::RecordingAnalytics sink;
    std::vector<std::string> seen;
    fr::AnalyticsTap tap(sink, [&](ProgressionStatus status, std::string_view text) {
        seen.push_back(std::string(fr::statusName(status)) + ":" + std::string(text) + ":" +
                       std::to_string(sink.calls().size()));
    });
    // This reaches the sink but not the listener, so it is the one call counted in the "1" below.
    tap.initialize();
    tap.progressionEvent(ProgressionStatus::Start, "Buyed New Harvest");
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"initialize", "start Buyed New Harvest"}));
    // The listener runs before the sink: it saw one call recorded so far.
    EXPECT_EQ(seen, (std::vector<std::string>{"start:Buyed New Harvest:1"}));
}
