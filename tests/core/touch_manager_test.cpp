/*
 * Checks the wallet behind TouchManager: balances load from the store at start, gains and spends
 * move the public figure, the stored value and the label text together, and a boost speeds the
 * harvester up for a limited time. Tests preset stored values before run(), because the first run
 * loads them, and act on the wallet only afterwards.
 */
#include "core/touch_manager.hpp"

#include <gtest/gtest.h>

#include "platform/services/culture.hpp"
#include "race/race_fixture.hpp"

namespace fr::test {
namespace {

struct Wallet : RaceScene {
    Label* money = nullptr;
    Label* golden = nullptr;
    Wallet() {
        engine.setCulture(*findCulture("en-US"));
        build();
        money = engine.createObject("Money")->addComponent<Label>();
        golden = engine.createObject("Golden")->addComponent<Label>();
        wallet->moneyUI = money;
        wallet->goldenUI = golden;
    }
};

TEST_F(Wallet, FreshStartShowsAndWritesZeroBalances) {
    run();
    EXPECT_EQ(money->text(), "$0");
    EXPECT_EQ(golden->text(), "$0");  // the Golden label carries the currency symbol too
    EXPECT_TRUE(store().hasKey("Money"));
    // The default of -1 tells a written zero from a key that was never stored.
    EXPECT_EQ(store().getInt("Golden", -1), 0);
}

TEST_F(Wallet, StoredBalancesLoadThroughTheAddOperations) {
    store().setFloat("Money", 123456);
    store().setInt("Golden", 1500000);
    run();
    EXPECT_EQ(wallet->Money, 123456);
    EXPECT_EQ(money->text(), "$123.46K");
    EXPECT_EQ(golden->text(), "$1.500M");
}

TEST_F(Wallet, SpendingBelowZeroStoresTheFigureAndHoldsTheBalanceAtZero) {
    run();
    wallet->AddMoney(100);
    wallet->RemoveMoney(150);
    // 100 - 150 is stored as -50 while Money is held at 0, so the next gain of 5 counts from 0 and
    // shows $5.
    EXPECT_EQ(store().getFloat("Money"), -50);
    EXPECT_EQ(money->text(), "-50");  // a plain number until the next gain
    EXPECT_EQ(wallet->Money, 0);
    wallet->AddMoney(5);
    EXPECT_EQ(money->text(), "$5");
}

TEST_F(Wallet, SpendingKeepsABalanceAboveTwoToTheThirtyFirst) {
    run();
    wallet->AddMoney(5e9f);
    wallet->RemoveMoney(100);
    // Floats near 5e9 lie 512 apart, so 5e9f - 100 rounds back to 5e9f; what matters is that the
    // balance is not cut to the int range.
    EXPECT_EQ(wallet->Money, 5e9f - 100);
    EXPECT_EQ(store().getFloat("Money"), 5e9f - 100);
}

TEST_F(Wallet, GoldenSaturatesAtTheIntRange) {
    store().setInt("Golden", 2147483600);
    run();
    // The plain sum would pass the largest int by 953.
    wallet->AddGolden(1000);
    EXPECT_EQ(wallet->Golden, 2147483647);
    EXPECT_EQ(store().getInt("Golden"), 2147483647);
}

TEST_F(Wallet, SecondBoostReplacesTheTimeLeftAndAccellFiresOnce) {
    run();
    HarvesterMovement& h = harvester();
    // Adding the two boosts up would give about 200 steps instead.
    wallet->getBoost(2);
    int onSteps = 0;
    for (int i = 0; i < 250; ++i) {        // five seconds of 0.02 s steps
        if (i == 50) wallet->getBoost(2);  // one second later
        engine.frame(0.02);
        onSteps += h.increaseSpeed ? 1 : 0;
    }
    // Three seconds in all; the single-precision count-down of 0.02 s steps leaves a sliver
    // above 0 after the hundredth step, so the renewed boost lasts one step more.
    EXPECT_EQ(onSteps, 151);
    int accells = 0;
    for (const auto& line : h.anim->record()) accells += line == "trigger Accell" ? 1 : 0;
    EXPECT_EQ(accells, 1);
    EXPECT_FALSE(wallet->boosted);
}

TEST_F(Wallet, ASecondWalletDestroysItself) {
    run();
    SceneObject* extra = engine.createObject("ExtraWallet");
    extra->addComponent<TouchManager>();
    run();
    EXPECT_EQ(TouchManager::Instance.get(), wallet);
    EXPECT_EQ(engine.findObject("ExtraWallet", true), nullptr);
}

}  // namespace
}  // namespace fr::test
