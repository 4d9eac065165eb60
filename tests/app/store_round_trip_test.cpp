// The round trip through the shipped scenes by a finger's taps: from a stored progress with
// Golden the race's store button opens the store scene, where a silo is bought, two are
// merged and the store income raised; customers buy for a minute; the race button goes back
// to the race (routed to the saved level), whose driver then pays the passive store income
// from what the store wrote, 5 s after its start and every 3 s after that.

#include <gtest/gtest.h>

#include "core/touch_manager.hpp"
#include "fixtures/shipped_game.hpp"
#include "fixtures/waits.hpp"
#include "race/harvester_game_manager.hpp"
#include "silos/silos_manager.hpp"
#include "store/people.hpp"
#include "store/store_manager.hpp"

namespace fr::test {
namespace {

template <class T>
T* instanceIn(ShippedGame& game, const SceneInstance<T>& instance) {
    EngineScope scope(game.engine());
    return instance.get();
}

TEST(StoreRoundTrip, TheStoreSpendsGoldenAndTheRacePaysWhatItBuilt) {
    ShippedGame game;
    SettingsStore& store = game.engine().settings();
    store.setInt("Golden", 1000);
    store.setInt("CurrentLevelSaved", 1);
    store.setInt("MaxLevelAlready", 1);
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(waitUntil(
        game, [&] { return game.engine().activeSceneName() == "Level1"; }, 2, "the routing to level 1"));
    game.frames(2);
    ASSERT_TRUE(game.tapAt("Canvas/StoreButton"));
    ASSERT_TRUE(waitUntil(
        game, [&] { return game.engine().activeSceneName() == "Store"; }, 2, "the store scene"));
    game.frames(2);
    StoreManager* manager = instanceIn(game, StoreManager::Instance);
    SilosManager* yard = instanceIn(game, SilosManager::Instance);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(manager->golden, 1000);
    EXPECT_EQ(yard->levels(), std::vector<int>{0}) << "a fresh yard";

    const std::vector<std::int32_t> prices = manager->prices;
    ASSERT_TRUE(game.tapAt("Canvas/AddSilo"));
    EXPECT_EQ(yard->levels(), (std::vector<int>{0, 0}));
    game.frames(2);
    ASSERT_TRUE(game.tapAt("Canvas/MergeSilo"));
    EXPECT_EQ(yard->levels(), std::vector<int>{1});
    game.frames(2);
    ASSERT_TRUE(game.tapAt("Canvas/Income"));
    EXPECT_EQ(manager->income, 2);
    EXPECT_EQ(manager->golden, static_cast<float>(1000 - prices[0] - prices[1] - prices[2]));
    EXPECT_FALSE(game.tapAt("Canvas/NoSuchButton"));

    const float moneyBefore = manager->money;
    game.seconds(60);
    EXPECT_GT(manager->money, moneyBefore) << "customers bought";
    EXPECT_EQ(store.getFloat("Money", -1), manager->money) << "written at every purchase";

    ASSERT_TRUE(game.tapAt("Canvas/RaceButton"));
    // The keys of the round trip, as the store wrote them.
    EXPECT_EQ(store.getInt("StorePassive", 0), 1);
    EXPECT_EQ(store.getInt("SilosCount", 0), 1);
    EXPECT_EQ(store.getInt("SilosLevel_0", -1), 1);
    EXPECT_EQ(store.getInt("IncomeStore", 0), 2);
    EXPECT_EQ(store.getFloat("moneyGainStore", 0), manager->moneyGain);
    EXPECT_EQ(store.getInt("MaxPessoas", 0), 4) << "2 on a fresh install, 2 more for the silo";
    EXPECT_EQ(store.getInt("Golden", 0), static_cast<int>(manager->golden));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(store.getInt("PricesStore" + std::to_string(k), 0),
                  static_cast<int>(manager->pricesMult[static_cast<std::size_t>(k)] *
                                   static_cast<float>(prices[static_cast<std::size_t>(k)])));
    const float gain = manager->moneyGain;

    ASSERT_TRUE(waitUntil(
        game, [&] { return game.engine().activeSceneName() == "Level1"; }, 3, "the race again"));
    const double raceStart = game.engine().time().time;
    std::vector<double> paid;
    std::vector<std::string> texts;
    game.engine().trace().setListener([&](const TraceEvent& e) {
        if (e.object.find("PassiveText") == std::string::npos) return;
        if (e.kind == "feedback" && e.text == "play") paid.push_back(e.time - raceStart);
        if (e.kind == "label") texts.push_back(e.text);  // a change only
    });
    game.seconds(12);
    game.engine().trace().setListener(nullptr);
    const Harvester_GameManager* driver = instanceIn(game, Harvester_GameManager::Instance);
    ASSERT_NE(driver, nullptr);
    // (1 + 1) × trunc(gain) for the one silo of level 1; gain × income × (count × levels).
    EXPECT_EQ(driver->silosLevelTotal, 2 * static_cast<int>(gain));
    const std::string amount =
        "$" + std::to_string(static_cast<int>(gain * 2 * static_cast<float>(1 * driver->silosLevelTotal)));
    ASSERT_EQ(paid.size(), 3u) << "at 5, 8 and 11 s";
    for (std::size_t i = 0; i < paid.size(); ++i) EXPECT_NEAR(paid[i], 5 + 3 * static_cast<double>(i), 0.05) << i;
    EXPECT_EQ(texts, std::vector<std::string>{amount});
}

}  // namespace
}  // namespace fr::test
