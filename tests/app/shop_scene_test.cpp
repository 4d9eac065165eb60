// The shop of the shipped race scene, played headless through its buttons from a first start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "fixtures/shipped_game.hpp"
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
    const fr::test::ShippedShop shop = fr::test::shippedShop();
    ASSERT_EQ(shop.prices.size(), 4u);
    for (std::size_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(ints["Prices" + std::to_string(slot)], shop.priceAfter(slot, 1)) << slot;
    EXPECT_FALSE(ints.contains("decreaseMultiples"));
    EXPECT_EQ(ints["Income"], 1);
    EXPECT_EQ(ints["SpeedUpIndex"], 1);
    // Two loaders, a drawbar's third, then the merge: one loader of level 1 on platform 0.
    EXPECT_EQ(ints["harvestLoadersCount"], 1);
    EXPECT_EQ(ints["harvestLoaderLevel_0"], 1);
    EXPECT_EQ(ints["harvestPlatformIndex"], 0);
    // The shop prompts went through the four slots; the closing one comes at the next check.
    for (const char* key : {"TutStart", "Tut0", "Tut1", "Tut2", "Tut3"}) EXPECT_TRUE(ints.contains(key)) << key;
    EXPECT_GT(stored["floats"]["Money"].get<double>(), 0);  // what the harvest paid beyond the prices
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
    // The drawbar is the cheapest slot: bought first, and again (raised once) before the speed.
    const fr::test::ShippedShop shop = fr::test::shippedShop();
    ASSERT_EQ(shop.prices.size(), 4u);
    ASSERT_LT(shop.priceAfter(0, 1), shop.prices[1]);
    std::vector<std::string> buys;
    std::ifstream log(dir / "fieldrace.log");
    for (std::string line; std::getline(log, line);)
        if (line.rfind("bot: buys", 0) == 0) buys.push_back(line);
    ASSERT_GE(buys.size(), 3u);
    EXPECT_EQ(buys[0], "bot: buys slot 0 for " + std::to_string(shop.prices[0]));
    EXPECT_EQ(buys[1], "bot: buys slot 0 for " + std::to_string(shop.priceAfter(0, 1)));
    EXPECT_EQ(buys[2], "bot: buys slot 1 for " + std::to_string(shop.prices[1]));
    EXPECT_GT(stored["ints"]["Prices0"].get<int>(), shop.priceAfter(0, 1));
    fs::remove_all(dir);
}

}  // namespace
