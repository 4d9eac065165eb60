/*
 * Buys through the shop's buttons in a code-built race scene and checks prices, multipliers,
 * hooks, wallet and stored keys. Stored values are mostly written before run(), which loads them
 * into the shop and the harvester; the wallet is filled after that. A purchase charges, raises the
 * price, may shrink the multiplier and acts on the train, speed or income, and refreshes fire the
 * hooks that the fixture collects from the log. Case tables build a new ShopWorld per row, so no
 * balance or price carries over.
 */
#include "core/shop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/money_format.hpp"
#include "core/shop_fixture.hpp"
#include "core/stored_keys.hpp"

namespace fr::test {
namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

TEST_F(ShopScene, PricesGrowByTheirMultiplierUpToTheNextWholeNumberAndStopAtTheIntMaximum) {
    buildShop();
    shop->prices[3] = 100;
    run();
    wallet->AddMoney(1000);
    for (std::int32_t expected : {150, 225, 338}) {  // 225 × 1.5 = 337.5
        shop->BuyButton(Shop::kIncomeSlot);
        EXPECT_EQ(shop->prices[3], expected);
        EXPECT_EQ(store().getInt("Prices3"), expected);
    }
    EXPECT_EQ(wallet->Money, 1000 - 100 - 150 - 225);
    EXPECT_FALSE(store().hasKey("PricesMult3"));  // no reduction mode below 50000
    EXPECT_EQ(shop->pricesTexts[3]->text(), moneyText(338));

    // 2000000000 × 1.5 is 3000000000, beyond the int maximum, so the price is held there. The
    // second purchase starts from that maximum, and the 1e10 balance covers both.
    shop->prices[3] = 2000000000;
    wallet->AddMoney(1e10f);
    for (int i = 0; i < 2; ++i) {
        shop->BuyButton(Shop::kIncomeSlot);
        EXPECT_EQ(shop->prices[3], kIntMax);
        EXPECT_EQ(store().getInt("Prices3"), kIntMax);
    }
}

TEST(Shop, ReductionModeStartsAboveFiftyThousandLeftAfterPaying) {
    struct Case {
        float before;
        bool on;
    };
    // The first price is 100, so 50100 leaves exactly 50000, which is not enough, and 50101 leaves
    // 50001, which switches the mode on.
    for (const Case c : {Case{50100, false}, Case{50101, true}}) {
        ShopWorld w;
        w.buildShop();
        w.shop->prices[3] = 100;
        w.run();
        w.wallet->AddMoney(c.before);
        w.shop->BuyButton(Shop::kIncomeSlot);
        // The price is raised with the multiplier from before the reduction.
        EXPECT_EQ(w.shop->prices[3], 150) << c.before;
        EXPECT_EQ(w.shop->decreaseMultiples, c.on ? 1 : 0) << c.before;
        EXPECT_EQ(w.store().hasKey("decreaseMultiples"), c.on) << c.before;
        EXPECT_EQ(w.shop->pricesMult[3], c.on ? 1.5f - 0.001f : 1.5f) << c.before;
        EXPECT_EQ(w.store().hasKey("PricesMult3"), c.on) << c.before;
        // It only switches on: a poorer purchase later still shrinks the multiplier.
        w.wallet->RemoveMoney(static_cast<std::int32_t>(w.wallet->Money) - 1000);
        w.shop->BuyButton(Shop::kIncomeSlot);
        EXPECT_EQ(w.shop->decreaseMultiples, c.on ? 1 : 0) << c.before;
    }
}

TEST_F(ShopScene, MultipliersShrinkToJustBelowTheFloorAndAreWrittenAtEveryPurchase) {
    store().setInt("decreaseMultiples", 1);
    buildShop();
    // Just above the floor: one step of 0.001 gives 1.0045, which is below it, and from there the
    // multiplier no longer shrinks.
    shop->pricesMult[3] = 1.0055f;
    run();
    wallet->AddMoney(10000);
    shop->BuyButton(Shop::kIncomeSlot);
    const float once = 1.0055f - 0.001f;
    EXPECT_EQ(shop->pricesMult[3], once);
    EXPECT_LT(once, Shop::kMultiplierFloor);
    // Without the deletion the second write could not be told from the first.
    store().deleteKey("PricesMult3");
    shop->BuyButton(Shop::kIncomeSlot);
    EXPECT_EQ(shop->pricesMult[3], once);
    EXPECT_EQ(store().getFloat("PricesMult3"), once);  // written although unchanged
}

TEST(Shop, AffordabilityHooksTakeTheCeilingOfMoneyWhilePurchasesCompareExactly) {
    struct Case {
        float money;
        const char* hook;
        bool buys;
    };
    // 99.5 rounds up to 100, so the slot shows as unlocked although the purchase, which compares
    // 99.5 itself with 100, is refused.
    const Case cases[] = {{99, "lock 0", false},
                          {99.5f, "unlock 0", false},
                          {100, "unlock 0", true},
                          // The ceiling of a balance beyond the int range is compared in double.
                          {3e9f, "unlock 0", true}};
    for (const Case& c : cases) {
        ShopWorld w;
        w.buildShop();
        w.run();
        w.wallet->Money = c.money;
        // Drops the hooks fired while loading, so the first one read below is slot 0's answer to
        // the new balance.
        w.take();
        w.shop->MoneyCount();
        EXPECT_EQ(w.take().front(), c.hook) << c.money;
        w.shop->BuyButton(Shop::kDrawbarSlot);
        EXPECT_EQ(w.shop->prices[0], c.buys ? 150 : 100) << c.money;
        EXPECT_EQ(w.logged("bought 0"), c.buys) << c.money;
    }
}

TEST_F(ShopScene, IncomeStopsAtItsMaximumStillCharging) {
    store().setInt("Income", 13);
    buildShop();
    run();
    wallet->AddMoney(100000);
    shop->BuyButton(Shop::kIncomeSlot);
    EXPECT_EQ(store().getInt("Income"), 14);
    EXPECT_EQ(harvester().currentIncome, 14);
    shop->BuyButton(Shop::kIncomeSlot);
    EXPECT_EQ(store().getInt("Income"), 15);  // maxIncome 15 is reached by a purchase
    // Reaching 15 does not set the flag yet; the next purchase finds 16 above the maximum and sets
    // it.
    EXPECT_FALSE(shop->incomeAtMaximum());
    const float before = wallet->Money;
    take();
    shop->BuyButton(Shop::kIncomeSlot);
    EXPECT_EQ(store().getInt("Income"), 15);
    EXPECT_TRUE(shop->incomeAtMaximum());
    // More than 50000 stays in the wallet, so the second raise already uses 1.499: 600 × 1.499 is
    // 899.4, which rounds up to 900.
    EXPECT_EQ(wallet->Money, before - 900);  // 400 × 1.5 × 1.5: charged all the same
    // At the purchase, then at both refreshes (the wallet's and the shop's own).
    const auto hooks = take();
    EXPECT_EQ(hooks.front(), "max 3");
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "max 3"), 3);
}

TEST(Shop, LoadFindsTheIncomeMaximumOneLevelEarlyAndNeverWraps) {
    struct Case {
        std::int32_t stored;
        bool atMaximum;
    };
    // Loading looks one level ahead: 14 + 1 reaches 15 and counts as the maximum, 13 + 1 does not.
    // The same addition at the largest int must not overflow into a negative level.
    for (const Case c : {Case{13, false}, Case{14, true}, Case{kIntMax, true}}) {
        ShopWorld w;
        w.store().setInt("Income", c.stored);
        w.buildShop();
        w.run();
        EXPECT_EQ(w.shop->incomeAtMaximum(), c.atMaximum) << c.stored;
        // A purchase compares new > max: 14 still buys 15. At the int maximum nothing is written.
        w.wallet->AddMoney(1000);
        w.shop->BuyButton(Shop::kIncomeSlot);
        EXPECT_EQ(w.store().getInt("Income"), c.stored < kIntMax ? c.stored + 1 : kIntMax) << c.stored;
    }
}

TEST_F(ShopScene, PurchasesChargeAndRaiseWhenTheirFunctionCannotAct) {
    buildShop();
    store().setInt("SpeedUpIndex", 5);  // the last of the six steps
    run();
    wallet->AddMoney(1000);
    const std::vector<int> train = loaderLevels();
    shop->BuyButton(Shop::kMergeSlot);  // two loaders: no triple
    EXPECT_TRUE(logged("fazer merge"));
    EXPECT_EQ(loaderLevels(), train);
    EXPECT_EQ(shop->prices[2], 450);
    shop->BuyButton(Shop::kSpeedSlot);
    EXPECT_EQ(harvester().speedUpIndex, 5);
    EXPECT_EQ(shop->prices[1], 300);
    EXPECT_EQ(wallet->Money, 1000 - 300 - 200);
}

TEST_F(ShopScene, LimitHooksFollowThePriceHooksAtEveryRefresh) {
    buildShop();
    store().setInt("harvestPlatformIndex", 8);  // nine platforms: the train is full
    store().setInt("harvestLoadersCount", 9);
    // Levels 0 to 8 all differ, so the merge finds no three equal loaders and slot 2 is locked.
    for (int i = 0; i < 9; ++i) store().setInt("harvestLoaderLevel_" + std::to_string(i), i);  // no triple
    store().setInt("SpeedUpIndex", 5);
    run();
    wallet->Money = 1e6f;
    take();
    shop->MoneyCount();
    // The four price hooks come first in slot order, then the limits: the full train, the last
    // speed step and the missing triple lock slots 0 to 2, and the speed slot also fires max. In
    // the other order a price's unlock would follow the limit's lock.
    EXPECT_EQ(take(), (std::vector<std::string>{"unlock 0", "unlock 1", "unlock 2", "unlock 3", "lock 0", "lock 1",
                                                "lock 2", "max 1"}));
    wallet->Money = 0;
    shop->MoneyCount();
    EXPECT_EQ(take(), (std::vector<std::string>{"lock 0", "lock 1", "lock 2", "lock 3", "lock 0", "lock 1", "lock 2",
                                                "max 1"}));
}

TEST_F(ShopScene, TrainAndSpeedPurchasesAreSavedAtOnceButNotOverAWin) {
    buildShop();
    run();
    wallet->AddMoney(2000);
    shop->BuyButton(Shop::kSpeedSlot);
    EXPECT_EQ(store().getInt("SpeedUpIndex"), 1);
    shop->BuyButton(Shop::kDrawbarSlot);
    EXPECT_EQ(store().getInt("harvestLoadersCount"), 3);
    EXPECT_EQ(store().getInt("harvestPlatformIndex"), 2);
    shop->BuyButton(Shop::kMergeSlot);  // three level-0 loaders become one level-1 loader
    EXPECT_EQ(loaderLevels(), std::vector<int>{1});
    EXPECT_EQ(store().getInt("harvestLoadersCount"), 1);
    EXPECT_EQ(store().getInt("harvestLoaderLevel_0"), 1);
    EXPECT_EQ(store().getInt("harvestPlatformIndex"), 0);

    // Wipes the stored progress. The speed purchase below still raises the harvester's own index
    // to 2, but writing it would put the finished level's speed and train over the reset.
    driver->ResetPositions();
    EXPECT_FALSE(store().hasKey("Prices1"));
    shop->BuyButton(Shop::kSpeedSlot);
    EXPECT_EQ(harvester().speedUpIndex, 2);
    EXPECT_FALSE(store().hasKey("SpeedUpIndex"));  // the level reset stands
    EXPECT_EQ(store().getInt("harvestLoadersCount"), 2);
}

TEST(Shop, StoredValuesTheGameCannotHaveWrittenReadAsAbsent) {
    struct Case {
        std::int32_t price;
        float mult;
        std::int32_t loadedPrice;
        float loadedMult;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Prices of 0 or less and multipliers that are zero, negative or not finite give way to the
    // scene's 100 and 1.5; 250 with -1 shows that the two are judged apart. 1e30 is finite and
    // stays.
    const Case cases[] = {{-5, nan, 100, 1.5f},        {0, inf, 100, 1.5f},    {250, -1, 250, 1.5f},
                          {kIntMax, 0, kIntMax, 1.5f}, {338, 1.2f, 338, 1.2f}, {120, 1e30f, 120, 1e30f}};
    for (const Case& c : cases) {
        ShopWorld w;
        w.store().setInt("Prices0", c.price);
        w.store().setFloat("PricesMult0", c.mult);
        w.buildShop();
        w.run();
        EXPECT_EQ(w.shop->prices[0], c.loadedPrice) << c.price;
        EXPECT_EQ(w.shop->pricesMult[0], c.loadedMult) << c.mult;
        // A huge multiplier is held at the int maximum by the next purchase.
        w.wallet->AddMoney(3e9f);
        w.shop->BuyButton(Shop::kDrawbarSlot);
        // The balance of 3e9 covers even a price at the int maximum, so each case buys; a raise
        // that overflowed could show as a negative price.
        EXPECT_GT(w.shop->prices[0], 0) << c.price;
    }
}

TEST_F(ShopScene, DelayedLoadRunsASecondTime) {
    buildShop();
    run();
    // Written after the first load, so the shop takes it over when the delayed load reads the
    // store: 30 frames are too few, 70 are enough.
    store().setInt("Prices2", 777);
    run(30);
    EXPECT_EQ(shop->prices[2], 300);
    run(40);  // past 1 s
    EXPECT_EQ(shop->prices[2], 777);
}

TEST_F(ShopScene, OnlyTheFourSlotsCanBeBought) {
    buildShop();
    run();
    wallet->AddMoney(1000);
    for (std::int32_t n : {-1, 4}) {
        shop->BuyButton(n);
        EXPECT_TRUE(logged("Shop.BuyButton: " + std::to_string(n) + " is no shop slot (0 to 3)"));
    }
    EXPECT_EQ(wallet->Money, 1000);
}

TEST(ShopSetup, TheSlotsAreFourParallelEntriesInTheirFixedOrder) {
    ShopWorld w;
    w.buildShop();
    EXPECT_TRUE(setupFaults(*w.shop).empty());
    w.shop->lockFeels.pop_back();
    w.shop->prices[2] = -1;
    // The faults are made together because setupFaults must list them all and not stop at the
    // first; this one swap misplaces two entries.
    std::swap(w.shop->Functions[0], w.shop->Functions[3]);
    const auto faults = setupFaults(*w.shop);
    EXPECT_TRUE(mentions(faults, "lockFeels has 3 entries, prices has 4"));
    EXPECT_TRUE(mentions(faults, "Functions[0] must be NewDrawbar"));
    EXPECT_TRUE(mentions(faults, "Functions[3] must be Income"));
    EXPECT_TRUE(mentions(faults, "prices[2] must be 0 or more"));
    w.shop->prices.resize(3);
    EXPECT_TRUE(mentions(setupFaults(*w.shop), "the shop needs at least 4 slots"));
}

}  // namespace
}  // namespace fr::test
