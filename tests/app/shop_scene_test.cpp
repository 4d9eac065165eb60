// The shop of the shipped race scene, played headless through its buttons from a first start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "options.hpp"
#include "runner.hpp"

namespace fs = std::filesystem;

namespace {

TEST(ShopScene, HarvestThenBuyEachSlotThroughItsButtonAndFindItAllStored) {
    const fs::path dir = fs::temp_directory_path() /
                         ("fieldrace-shop-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The field pays for each purchase by its time; the merge needs the drawbar's third
    // level-0 loader.
    std::ofstream(dir / "script.json") << R"([
      {"at": 5.0, "press": "Shop/Drawbar"}, {"at": 10.0, "press": "Shop/Speed"},
      {"at": 16.0, "press": "Shop/Merge"},  {"at": 26.0, "press": "Shop/Income"},
      {"at": 27.0, "quit": true}])";
    std::string error;
    auto options = fr::app::parseOptions({"--headless", "--seconds", "40", "--data-dir", (dir / "data").string(),
                                          "--script", (dir / "script.json").string()},
                                         error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(fr::app::run(*options), 0);

    nlohmann::json stored;
    std::ifstream(dir / "data" / "settings.json") >> stored;
    const nlohmann::json& ints = stored["ints"];
    // Each price once raised by its multiplier, up to the next whole number.
    EXPECT_EQ(ints["Prices0"], 3875);   // 2500 × 1.55
    EXPECT_EQ(ints["Prices1"], 8000);   // 4000 × 2
    EXPECT_EQ(ints["Prices2"], 9600);   // 6000 × 1.6
    EXPECT_EQ(ints["Prices3"], 24000);  // 10000 × 2.4
    EXPECT_FALSE(ints.contains("decreaseMultiples"));
    EXPECT_EQ(ints["Income"], 1);
    EXPECT_EQ(ints["SpeedUpIndex"], 1);
    // Two loaders, a drawbar's third, then the merge: one loader of level 1 on platform 0.
    EXPECT_EQ(ints["harvestLoadersCount"], 1);
    EXPECT_EQ(ints["harvestLoaderLevel_0"], 1);
    EXPECT_EQ(ints["harvestPlatformIndex"], 0);
    // The shop prompts went through the four slots; the closing one comes at the next check.
    for (const char* key : {"TutStart", "Tut0", "Tut1", "Tut2", "Tut3"}) EXPECT_TRUE(ints.contains(key)) << key;
    EXPECT_GT(stored["floats"]["Money"].get<double>(), 0);  // what the harvest paid beyond the 22500 spent
    fs::remove_all(dir);
}

TEST(Bot, PlaysTheShippedRaceBuyingTheCheapestFirst) {
    const fs::path dir = fs::temp_directory_path() /
                         ("fieldrace-bot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    std::string error;
    auto options = fr::app::parseOptions({"--headless", "--bot", "--seconds", "12", "--data-dir", dir.string()}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->bot);
    ASSERT_EQ(fr::app::run(*options), 0);
    nlohmann::json stored;
    std::ifstream(dir / "settings.json") >> stored;
    // The drawbar (2500) is the cheapest slot: bought first, and again (3875) before the speed (4000).
    std::vector<std::string> buys;
    std::ifstream log(dir / "fieldrace.log");
    for (std::string line; std::getline(log, line);)
        if (line.rfind("bot: buys", 0) == 0) buys.push_back(line);
    ASSERT_GE(buys.size(), 3u);
    EXPECT_EQ(buys[0], "bot: buys slot 0 for 2500");
    EXPECT_EQ(buys[1], "bot: buys slot 0 for 3875");
    EXPECT_EQ(buys[2], "bot: buys slot 1 for 4000");
    EXPECT_GT(stored["ints"]["Prices0"].get<int>(), 3875);
    fs::remove_all(dir);
}

}  // namespace
