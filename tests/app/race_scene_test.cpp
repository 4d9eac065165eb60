// The shipped race scene, run headless from an empty data folder as a first start would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "options.hpp"
#include "runner.hpp"

namespace fs = std::filesystem;

namespace {

// Runs ten simulated seconds with no bot and no script, so what settings.json holds afterwards
// comes from the start and the race alone.
TEST(RaceScene, FirstStartLeavesAFreshHarvesterInTheStoredProgress) {
    const fs::path dir = fs::temp_directory_path() /
                         ("fieldrace-race-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A failed ASSERT returns before the removal at the end, so an earlier run's folder may still
    // be here, and its settings.json would make this no first start.
    fs::remove_all(dir);
    std::string error;
    auto options = fr::app::parseOptions({"--headless", "--seconds", "10", "--data-dir", dir.string()}, error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(fr::app::run(*options), 0);

    nlohmann::json stored;
    std::ifstream(dir / "settings.json") >> stored;
    // Through this const reference operator[] needs the key to exist; contains() is the form for a
    // key that may be absent.
    const nlohmann::json& ints = stored["ints"];
    EXPECT_GT(stored["floats"]["Money"], 0);  // the loaders harvest from the first block on
    EXPECT_EQ(ints["Golden"], 0);
    EXPECT_EQ(stored["texts"]["harvestID"], "Harvester_A");
    EXPECT_EQ(ints["harvestPlatformIndex"], 1);
    EXPECT_EQ(ints["harvestLoadersCount"], 2);
    EXPECT_EQ(ints["harvestLoaderLevel_0"], 0);
    EXPECT_EQ(ints["harvestLoaderLevel_1"], 0);
    // Loader keys count from 0, so two loaders fill _0 and _1, and a _2 would mean a third was
    // stored.
    EXPECT_FALSE(ints.contains("harvestLoaderLevel_2"));
    EXPECT_EQ(ints["harvestPosRnd"], 10);  // the scene's rival count: last place
    EXPECT_EQ(ints["SpeedUpIndex"], 0);
    EXPECT_EQ(ints["harvestToLoad"], 1);
    fs::remove_all(dir);
}

TEST(RaceScene, StoreButtonSavesAndTheStoreLeadsBack) {
    const fs::path dir = fs::temp_directory_path() /
                         ("fieldrace-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    // Only the parent is made, since the script is written before the run; "data" stays absent,
    // which keeps this a first start.
    fs::create_directories(dir);
    std::ofstream(dir / "script.json")
        << R"([{"at": 1.0, "press": "Canvas/StoreButton"}, {"at": 2.0, "press": "Canvas/RaceButton"}])";
    const std::string trace = (dir / "trace.jsonl").string();
    std::string error;
    auto options = fr::app::parseOptions({"--headless", "--seconds", "3", "--data-dir", (dir / "data").string(),
                                          "--script", (dir / "script.json").string(), "--trace", trace},
                                         error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(fr::app::run(*options), 0);
    std::vector<std::string> scenes;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["kind"] == "scene") scenes.push_back(e["text"]);
    }
    // One entry for the start's own load, then one for each press, at 1 s and 2 s; an extra reload
    // would fail as well.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Level0", "Store", "Level0"}));
    // The yard saved its silos before leaving: the one silo of a fresh install.
    const auto stored = nlohmann::json::parse(std::ifstream(dir / "data" / "settings.json"));
    // The default 0 turns a missing key into a plain mismatch with 1.
    EXPECT_EQ(stored["ints"].value("StorePassive", 0), 1);
    EXPECT_EQ(stored["ints"].value("SilosCount", 0), 1);
    fs::remove_all(dir);
}

}  // namespace
