// The shipped game from an empty data folder, played by the bot with a fixed seed: a stored
// third place (as a tester prepares it in settings.json) leaves two rivals ahead. They come
// one by one, are overtaken for Golden, the player wins at the end line, the win is
// reported, the race part of the progress is reset, the bot's "Next" loads Level1, and from
// there it visits the store, spends its Golden and comes back to Level1.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "options.hpp"
#include "runner.hpp"

namespace fs = std::filesystem;

namespace {

struct LevelRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("fieldrace-level-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    LevelRun() {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    ~LevelRun() override { fs::remove_all(dir); }
};

TEST_F(LevelRun, TwoRivalsOvertakenThenTheWinLeadsToLevel1AndTheStore) {
    std::ofstream(dir / "data" / "settings.json") << R"({"ints": {"harvestPosRnd": 3}})";
    const std::string trace = (dir / "trace.jsonl").string();
    // The win comes at about 32 s, the win screen 3 s later; the bot presses Next at once,
    // visits the store first thing in Level1, spends its Golden there and is back in Level1
    // 3.5 s later.
    std::string error;
    auto options = fr::app::parseOptions({"--headless", "--bot", "--seed", "7", "--seconds", "39.3", "--data-dir",
                                          (dir / "data").string(), "--trace", trace},
                                         error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(fr::app::run(*options), 0);

    // The story of the run, in order: what each event says.
    std::vector<std::string> story;
    int goldenGains = 0;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        const std::string kind = e["kind"], text = e.value("text", ""), object = e.value("object", "");
        if (kind == "scene") story.push_back("scene " + text + " " + std::to_string(e.value("index", -1)));
        if (kind == "analytics" && e.contains("field")) story.push_back(std::string(e["field"]) + " " + text);
        if (kind == "label" && object.rfind("Rival", 0) == 0 && text.find(" Rnd") != std::string::npos)
            story.push_back(object.substr(0, object.find('/')) + " comes as " + text);
        if (kind == "label" && object == "Canvas/Progress/Handle/Position") story.push_back("player " + text);
        if (kind == "label" && object == "Canvas/GoldenPanel/Golden") ++goldenGains;
        if (kind == "label" && object == "Canvas/WinPanel/Box/Golden/Amount") story.push_back("win panel " + text);
        if (kind == "sound" && object == "GameManager" && e.value("field", "") == "winPhaseFeel")
            story.push_back("win");
        if (kind == "log" && text == "bot: goes on to the next level") story.push_back("next");
        if (kind == "log" && text.rfind("bot: ", 0) == 0 && text != "bot: goes on to the next level" &&
            text.find("slot") == std::string::npos)
            story.push_back(text.substr(5));
    }
    const std::vector<std::string> expected = {
        "scene Level0 0",
        "start Starting Level0",
        "player 3th",
        "RivalBlue comes as 2 Rnd",
        "player 2th",
        "RivalGreen comes as 1 Rnd",  // only once the player leads the first by more than 20
        "player 1th",
        "win panel +$115",  // two overtakings, with the income level the bot has bought
        "win",
        "complete Complete Level0",
        "next",
        "scene Level1 1",
        "start Starting Level1",
        "RivalBlue comes as 10 Rnd",  // Level1 races over 11 places: the player starts last
        "visits the store",
        "scene Store 5",
        "buys store purchase 0 for 60 Golden",  // a silo, then the merge of the two
        "buys store purchase 1 for 40 Golden",
        "back to the race",
        "scene Level0 0",  // the store returns to index 0, which routes on to the saved level
        "start Starting Level0",
        "scene Level1 1",
        "start Starting Level1",
        "RivalBlue comes as 10 Rnd",  // again, after the store
    };
    EXPECT_EQ(story, expected);
    EXPECT_GE(goldenGains, 2);

    const auto stored = nlohmann::json::parse(std::ifstream(dir / "data" / "settings.json"));
    const auto& ints = stored["ints"];
    EXPECT_EQ(ints.value("CurrentLevelSaved", -1), 1);
    EXPECT_EQ(ints.value("MaxLevelAlready", -1), 1);
    EXPECT_FALSE(ints.contains("LastRandomLevel"));
    // The race part starts afresh in Level1 (saved again on quit): last of its 11 places, a
    // train of two on the second platform, the first speed step.
    EXPECT_EQ(ints.value("harvestPosRnd", -1), 11);
    EXPECT_EQ(ints.value("harvestLoadersCount", -1), 2);
    EXPECT_EQ(ints.value("harvestPlatformIndex", -1), 1);
    EXPECT_EQ(ints.value("SpeedUpIndex", -1), 0);
    EXPECT_GT(ints.value("Golden", 0), 0);
    EXPECT_EQ(ints.value("SilosCount", -1), 1);
    EXPECT_EQ(ints.value("SilosLevel_0", -1), 1);
    EXPECT_EQ(ints.value("StorePassive", -1), 1);
}

}  // namespace
