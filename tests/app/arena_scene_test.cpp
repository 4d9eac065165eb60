// The shipped arena played headless by a script through the pointer path: the thumb drags
// the joystick to a token spawner, the character gathers five tokens as they drop, then walks
// onto the speed area and pays for it; the points are read from the trace.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "options.hpp"
#include "runner.hpp"

namespace fs = std::filesystem;

namespace {

struct ArenaSceneTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("fieldrace-arena-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ArenaSceneTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ArenaSceneTest() override { fs::remove_all(dir); }
    int run(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--headless",
                                         "--data-dir",
                                         (dir / "data").string(),
                                         "--trace",
                                         (dir / "trace.jsonl").string(),
                                         "--scene-file",
                                         fr::app::defaultAssetsRoot() + "/scenes/arena.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string error;
        auto o = fr::app::parseOptions(args, error);
        EXPECT_TRUE(o) << error;
        return o ? fr::app::run(*o) : -1;
    }
    std::vector<nlohmann::json> trace() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

TEST_F(ArenaSceneTest, TheJoystickWalksTheCharacterToTokensAndOntoABuyArea) {
    // A 540 × 960 window: the joystick rests at (270, 160) with a radius of 68 pixels; a drag
    // of 200 pixels is a unit direction. From the start (0, 0) to the token spawner at
    // (6, −3), then on to the speed area at (10, 16).
    const std::string script = R"([
        {"at": 0.5, "down": [270, 160]}, {"at": 0.55, "drag": [449, 71]}, {"at": 1.8, "up": [449, 71]},
        {"at": 21.0, "down": [270, 160]}, {"at": 21.05, "drag": [311, 356]}, {"at": 24.9, "up": [311, 356]}
    ])";
    std::ofstream(dir / "walk.json") << script;
    ASSERT_EQ(run({"--seconds", "28", "--script", (dir / "walk.json").string()}), 0);
    std::vector<std::string> points;
    double boughtAt = -1;
    bool setBack = false;
    for (const auto& e : trace()) {
        if (e["kind"] == "label" && e.value("object", "") == "Canvas/Points") points.push_back(e["text"]);
        if (e["kind"] == "log" && e["text"] == "arena: speed bought") boughtAt = e["time"];
        if (e["kind"] == "log" && e["text"] == "arena: the character is back at the start") setBack = true;
    }
    EXPECT_FALSE(setBack) << "no enemy got the character";
    EXPECT_EQ(points, (std::vector<std::string>{"1", "2", "3", "4", "5", "4", "3", "2", "1", "0"}));
    EXPECT_GT(boughtAt, 24.0);
}

TEST_F(ArenaSceneTest, TheBotGathersAndBuysInTheArena) {
    ASSERT_EQ(run({"--seconds", "60", "--bot"}), 0);
    int bought = 0, tokens = 0;
    for (const auto& e : trace()) {
        if (e["kind"] == "log" && e["text"] == "comprado") ++bought;
        if (e["kind"] == "hook" && e.value("field", "") == "onCollectedFeel") ++tokens;
    }
    EXPECT_GE(tokens, 10);
    EXPECT_GE(bought, 2);
}

}  // namespace
