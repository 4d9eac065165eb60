/*
 * Sends progression events to a FileAnalytics in a temporary folder and reads analytics.jsonl back
 * as lines, to check their exact text and that a later instance appends to the same file. The
 * clock is passed in, so the times in the lines are known. The shared Log shows what the recorder
 * complained about: nothing in the good run, one line when its folder cannot be made.
 */
#include "platform/desktop/file_analytics.hpp"
#include "platform/services/log.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using fr::ProgressionStatus;

// A fresh folder under the system's temporary folder, removed afterwards.
class AnalyticsFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("fr_analytics_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left. The folder is not made
        // here, because initialize() is expected to make it.
        std::filesystem::remove_all(folder_);
        log_.setEcho(nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::vector<std::string> lines() const {
        std::ifstream in(folder_ / "analytics.jsonl");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    std::filesystem::path folder_;
    fr::Log log_;
};

}  // namespace

TEST_F(AnalyticsFile, AppendsOneJsonLinePerEvent) {
    // Quarters and halves are exact in a double, so the times print as written: 1718000000.25 plus
    // 1.5 gives 1718000001.75.
    double now = 1718000000.25;
    {
        // The clock captures `now` by reference, so raising it between events moves the next time.
        // The scope ends this instance before the second opens the same file.
        fr::FileAnalytics analytics(folder_.string(), log_, [&] { return now; });
        analytics.initialize();  // creates the folder
        analytics.progressionEvent(ProgressionStatus::Start, "Starting Level0");
        now += 1.5;
        analytics.progressionEvent(ProgressionStatus::Complete, "Complete Level0");
    }
    fr::FileAnalytics later(folder_.string(), log_, [&] { return 5.0; });
    later.initialize();
    later.progressionEvent(ProgressionStatus::Fail, "say \"hi\"\n\tback\\slash \xE2\x82\xAC");
    // 0xFF cannot occur in UTF-8. The event is still kept, with U+FFFD in place of that byte, so
    // the line stays valid JSON.
    later.progressionEvent(ProgressionStatus::Start, "bad \xFF byte");

    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], R"({"time":1718000000.25,"status":"start","text":"Starting Level0"})");
    EXPECT_EQ(got[1], R"({"time":1718000001.75,"status":"complete","text":"Complete Level0"})");
    // Quotes, control characters and the backslash are escaped, while the three-byte UTF-8
    // character passes through unchanged.
    EXPECT_EQ(got[2], "{\"time\":5.0,\"status\":\"fail\",\"text\":\"say \\\"hi\\\"\\n\\tback\\\\slash \xE2\x82\xAC\"}");
    EXPECT_EQ(nlohmann::json::parse(got[2])["text"], "say \"hi\"\n\tback\\slash \xE2\x82\xAC");
    EXPECT_EQ(nlohmann::json::parse(got[3])["text"], "bad \xEF\xBF\xBD byte");  // U+FFFD
    EXPECT_TRUE(log_.recent().empty());
}

TEST_F(AnalyticsFile, UnwritableFolderLogsOnceAndDropsEvents) {
    std::filesystem::create_directories(folder_.parent_path());
    // The temporary stream closes at the end of the statement, leaving a plain file. No folder can
    // be made beneath it, which holds even for a user whom permissions would not stop.
    std::ofstream(folder_.string()) << "a file where the folder should be";
    fr::FileAnalytics analytics((folder_ / "data").string(), log_);
    analytics.initialize();
    analytics.progressionEvent(ProgressionStatus::Start, "Starting Level0");
    analytics.progressionEvent(ProgressionStatus::Start, "Starting Level1");
    // One initialize() and two events meet the same fault, yet only one line is logged.
    ASSERT_EQ(log_.recent().size(), 1u);
    EXPECT_TRUE(log_.contains("analytics: cannot"));
}
