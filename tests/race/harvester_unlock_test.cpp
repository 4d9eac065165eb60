// The new-harvester unlock of the race driver: the bar, its announcement and taking a model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/shop_fixture.hpp"
#include "core/stored_keys.hpp"
#include "fixtures/waits.hpp"
#include "platform/services/analytics.hpp"
#include "platform/ui/fill_image.hpp"
#include "tutorial/tutorial.hpp"

namespace fr::test {
namespace {

// Adds the unlock bar to the shop's world. Each money gain moves the bar by increaseValue, the
// driver looks at it every 3 seconds and announces a full one, and BuyNewHarvest() takes the next
// model and empties it. Kept free of ::testing::Test so that UnlockReload can build one world per
// case.
struct UnlockWorld : ShopWorld {
    FillImage* bar = nullptr;
    // The race scene with an unlock bar whose hooks log "unlock bar" and "no more harvest".
    void buildUnlock(int modelCount = 3, bool withShop = false) {
        if (withShop)
            buildShop(modelCount);
        else
            build(modelCount);
        bar = engine.createObject("Bar")->addComponent<FillImage>();
        driver->fillNewHarvest = bar;
        driver->NewHarvestUnlock = logHook("unlock bar");
        driver->NoMoreHarvest = logHook("no more harvest");
        // Comes after the hooks are set, since it binds those the driver holds at this point.
        bindHooks(*driver);
    }
    // Money gains until the bar is full, counted from the scene start's loading gain; a bar
    // that never fills fails the test after a million gains (-1).
    std::int64_t gainsToFill() {
        // A bar already above 0 has had the loading gain, which counts as one of the gains that
        // fill it.
        const std::int64_t loading = driver->fillNewHarvestValue > 0 ? 1 : 0;
        const std::int64_t gains = repeatUntil([&] { return driver->fillNewHarvestValue >= 1; },
                                               [&] { wallet->AddMoney(1); }, 1000000, "the new-harvester bar filling");
        // A negative result is passed on as it is; adding the loading gain would turn −1 into 0.
        return gains < 0 ? gains : loading + gains;
    }
    // The cast is to a reference, so an engine with another kind of analytics throws here instead
    // of giving an empty list.
    std::vector<std::string> analytics() { return dynamic_cast<RecordingAnalytics&>(engine.analytics()).lines(); }
};

struct Unlock : ::testing::Test, UnlockWorld {};

// The step halves with each model, so exact sums would need 10000, 20000 and 40000 gains. Adding
// in floats rounds at each gain and gives 19998 and 40019 instead; summing in double or
// multiplying would change these counts.
TEST_F(Unlock, BarFillsInSinglePrecisionAndTwiceAsSlowlyAfterEachModel) {
    buildUnlock(4);
    run();
    // 0.0001, 0.00005 and 0.000025 summed in floats from 0.
    for (int expected : {10000, 19998, 40019}) {
        EXPECT_EQ(gainsToFill(), expected);
        EXPECT_EQ(bar->fillAmount(), 1);
        driver->BuyNewHarvest();
        EXPECT_EQ(driver->fillNewHarvestValue, 0);
        EXPECT_FALSE(store().hasKey("fillNewHarvestValue"));
        run();
    }
    // Three purchases, three halvings: 2 × 2 × 2 = 8.
    EXPECT_EQ(driver->increaseValue, 0.0001f / 8);
}

TEST_F(Unlock, TheGuidedTutorialHearsOfTheFullBarAndOfThePurchase) {
    buildUnlock(3);
    auto* tutorial = engine.createObject("Tutorial")->addComponent<Tutorial>();
    TutorialItem step;  // shown when the bar is full, done when the new model is taken
    step.ignoreMoneyOrGolden = true;
    step.eventActionStart = logHook("tutorial take");
    step.eventActionDone = logHook("tutorial taken");
    // An empty second item follows, so that index 1 exists once the first step is done.
    tutorial->tutorialItems = {step, TutorialItem{}};
    bindHooks(*tutorial);
    run();
    lines.clear();
    ASSERT_GT(gainsToFill(), 0);
    // 200 frames are more than the 3 seconds between checks, so one falls within them.
    run(200);  // the bar's next check
    EXPECT_TRUE(logged("eventActionStart: False"));
    EXPECT_TRUE(logged("tutorial take"));
    EXPECT_FALSE(logged("tutorial taken"));
    driver->BuyNewHarvest();
    EXPECT_TRUE(logged("tutorial taken"));
    EXPECT_EQ(tutorial->curIndexTutorial, 1);
}

// Income rises by 3 × index + 3, with the index of the model just taken: 0 + 6 = 6, then 6 + 9 =
// 15. The index stops at 2, so the third purchase adds 9 again and gives 24.
TEST_F(Unlock, ThreeModelsRaiseIncomeByThreeTimesTheIndexPlusThreeAndThenEnd) {
    buildUnlock(3);
    // Stored upgrades of the old model: the platform, the four loader levels and the speed have to
    // come through each change of model unchanged.
    store().setInt("harvestPlatformIndex", 3);
    store().setInt("harvestLoadersCount", 4);
    for (int i = 0; i < 4; ++i) store().setInt("harvestLoaderLevel_" + std::to_string(i), i);
    store().setInt("SpeedUpIndex", 2);
    run();
    struct Step {
        const char* model;
        std::int32_t income;
        bool last;
    };
    // At the last model the same model is rebuilt and the income still rises.
    for (const Step s : {Step{"Harvester_B(Clone)", 6, false}, Step{"Harvester_C(Clone)", 15, true},
                         Step{"Harvester_C(Clone)", 24, true}}) {
        lines.clear();
        driver->BuyNewHarvest();
        run();
        EXPECT_EQ(harvester().object().name(), s.model);
        EXPECT_EQ(store().getInt("Income"), s.income);
        EXPECT_EQ(harvester().currentIncome, s.income);
        EXPECT_EQ(logged("no more harvest"), s.last) << s.model;
        EXPECT_EQ(loaderLevels(), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(harvester().platformIndex, 3);
        EXPECT_EQ(harvester().speedUpIndex, 2);
    }
    EXPECT_EQ(store().getInt("indexNewHarvest"), 2);
    EXPECT_EQ(store().getString("harvestID"), "Harvester_C");
    const std::vector<std::string> events = analytics();
    EXPECT_EQ(events.back(), "complete Buyed New Harvest");
    // The purchase that only rebuilds the last model is reported as well.
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete Buyed New Harvest"), 3);
    wallet->AddMoney(50);
    EXPECT_EQ(driver->fillNewHarvestValue, 0);  // no next model: the bar stays empty
}

TEST_F(Unlock, AFullBarGrowsUntilTheNextTickAnnouncesItOnce) {
    // One step of 0.0001 short of full.
    store().setFloat("fillNewHarvestValue", 0.9999f);
    buildUnlock();
    run();
    wallet->AddMoney(1);
    const float past = driver->fillNewHarvestValue;
    EXPECT_GE(past, 1);
    wallet->AddMoney(1);
    EXPECT_GT(driver->fillNewHarvestValue, past);
    run(170);  // 2.85 s
    EXPECT_FALSE(logged("unlock bar"));
    run(15);
    EXPECT_TRUE(logged("unlock bar"));
    EXPECT_TRUE(driver->enabledToBuy);
    // Once announced, the bar stands still: the next gain must not move it, and another 3 seconds
    // must not announce it again.
    const float announced = driver->fillNewHarvestValue;
    wallet->AddMoney(1);
    EXPECT_EQ(driver->fillNewHarvestValue, announced);
    lines.clear();
    run(200);
    EXPECT_FALSE(logged("unlock bar"));
}

TEST(UnlockReload, TheStoredBarIsAnnouncedAfterAReloadAndANonFiniteOneReadsAsEmpty) {
    struct Case {
        float stored;
        bool announced;
    };
    for (const Case c : {Case{1.2f, true}, Case{std::numeric_limits<float>::quiet_NaN(), false},
                         Case{std::numeric_limits<float>::infinity(), false}}) {
        UnlockWorld w;
        w.store().setFloat("fillNewHarvestValue", c.stored);
        w.buildUnlock();
        w.run(185);  // just past 3 s
        EXPECT_EQ(w.logged("unlock bar"), c.announced) << c.stored;
        if (!c.announced) {
            // Also fails if the NaN is still there, since a comparison with NaN is false.
            EXPECT_LT(w.driver->fillNewHarvestValue, 0.001f) << c.stored;  // empty, or the loading gain
        }
    }
}

TEST_F(Unlock, AnIncomeNearTheIntMaximumIsHeldThereAsTheShopsMaximum) {
    store().setInt("Income", std::numeric_limits<std::int32_t>::max() - 3);
    buildUnlock(3, true);
    run();
    driver->BuyNewHarvest();  // + 3 × 1 + 3
    // The rise of 6 would end 3 above the int32 maximum. The income keeps its old value rather
    // than being cut to the maximum, and the shop treats it as the highest there is.
    EXPECT_EQ(store().getInt("Income"), std::numeric_limits<std::int32_t>::max() - 3);
    EXPECT_TRUE(logged("max 3"));
    EXPECT_TRUE(shop->incomeAtMaximum());
}

// The bar is nowhere near full after a single gain, so the key needs neither a full bar nor money:
// the 500 stay.
TEST_F(Unlock, SpaceTakesTheNextModelFreeOfCharge) {
    buildUnlock();
    run();
    wallet->AddMoney(500);
    engine.input().queue({InputEvent::Type::KeyDown, Key::Space, {}, 0, {}});
    run(2);
    EXPECT_EQ(store().getInt("indexNewHarvest"), 1);
    EXPECT_EQ(harvester().object().name(), "Harvester_B(Clone)");
    EXPECT_EQ(wallet->Money, 500);
}

}  // namespace
}  // namespace fr::test
