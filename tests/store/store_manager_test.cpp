/*
 * Drives the store scene's manager through its purchases, saved balances, button locks, store
 * openings and customer limit. Stored values are seeded before the scene is built and run, because
 * the manager reads them on start; its methods are then called directly. Results are read back
 * from its fields, from the settings store and from logged lines, which take() returns and clears.
 * Cases that need several independent scenes create a StoreWorld each instead of using the
 * fixture's own.
 */
#include "store/store_manager.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "store/store_fixture.hpp"

namespace fr::test {
namespace {

// Keeps, in order, the lines that end in the button's name, so "add" matches "lock add", "unlock
// add" and "buy add". The size test comes first because the unsigned subtraction would wrap on a
// shorter line.
std::vector<std::string> only(const std::vector<std::string>& lines, std::string_view button) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.size() > button.size() && l.compare(l.size() - button.size(), button.size(), button) == 0)
            out.push_back(l);
    return out;
}

TEST_F(StoreScene, PricesRiseByTheirMultipliersTruncatedAndGoldenNeverGoesBelow0) {
    // 10 is below the add price of 25, so the button starts locked and the purchase would leave
    // −15, which is held at 0.
    store().setInt("Golden", 10);
    build({0, 0});
    run(3);
    EXPECT_EQ(only(take(), "add"), std::vector<std::string>{"lock add"});
    // Pressed anyway: the purchase does not test the balance.
    manager->AddSilo();
    EXPECT_EQ(manager->golden, 0);
    EXPECT_EQ(store().getInt("Golden", -1), 0);
    EXPECT_EQ(manager->prices[0], 37);  // 25 × 1.5 = 37.5
    EXPECT_EQ(store().getInt("PricesStore0", 0), 37);
    EXPECT_EQ(store().getInt("SilosCount", 0), 3) << "the yard saved the new silo";
    // The exact list also fixes the order: the silo is created, the purchase is announced, then
    // the locks are worked out again from the emptied balance.
    EXPECT_EQ(take(), (std::vector<std::string>{"instance 0", "buy add", "lock income", "lock add", "lock merge"}));

    manager->golden = 40;  // exactly the merge price unlocks
    manager->CheckButtonsLock();
    EXPECT_EQ(only(take(), "merge"), std::vector<std::string>{"unlock merge"});
    manager->MergeSilo();
    EXPECT_EQ(manager->prices[1], 40) << "a multiplier of 1 keeps the price";
    // The merge used up the 40 Golden, so this purchase too goes through on an empty balance.
    manager->IncomeChange();
    EXPECT_EQ(manager->prices[2], 30) << "a multiplier below 1 lowers it";
    // Two level 0 silos plus the bought one make three; the merge turns two of them into one of
    // level 1 and leaves one of level 0.
    EXPECT_EQ(yard->levels(), (std::vector<int>{1, 0}));
}

TEST_F(StoreScene, AFullYardLocksTheAddSiloButtonWhateverTheBalance) {
    store().setInt("Golden", 1000);
    build({0, 1, 2, 3});
    run(3);
    EXPECT_EQ(take(), (std::vector<std::string>{"unlock income", "lock add", "lock merge", "on 0", "on 1"}));
}

TEST_F(StoreScene, TheIncomePurchaseStoresTheNextLevel) {
    build();
    run(1);
    EXPECT_EQ(manager->income, 1) << "no stored IncomeStore";
    manager->IncomeChange();
    EXPECT_EQ(store().getInt("IncomeStore", 0), 2);
    EXPECT_EQ(manager->income, 2);
    EXPECT_EQ(store().getFloat("moneyGainStore", 0), 1.0f) << "written on start for the race";
}

TEST_F(StoreScene, HostileStoredValuesOfTheStoreSaturateOrReadAsAbsent) {
    constexpr int kMax = std::numeric_limits<int>::max();
    {
        SCOPED_TRACE("Golden at the int range: 2^31 as a float is written back saturated");
        StoreWorld w;
        // Near 2^31 floats lie 128 apart, so subtracting a small price rounds back to 2^31. That
        // is one past the int range, so each write has to saturate.
        w.store().setInt("Golden", kMax);
        w.build();
        w.run(1);
        w.manager->IncomeChange();
        EXPECT_EQ(w.store().getInt("Golden", 0), kMax);
        w.manager->GoldenIncrement();
        EXPECT_EQ(w.store().getInt("Golden", 0), kMax);
        w.engine.quit();
        EXPECT_EQ(w.store().getInt("Golden", 0), kMax);
    }
    {
        SCOPED_TRACE("a price raised past the int range, an income level at it");
        StoreWorld w;
        w.store().setInt("PricesStore0", kMax - 1);
        w.store().setInt("IncomeStore", kMax);
        w.build();
        w.run(1);
        // Prices are 32-bit integers and this one must load exactly; as a float it would round up
        // to 2^31.
        EXPECT_EQ(w.manager->prices[0], kMax - 1);
        w.manager->AddSilo();
        EXPECT_EQ(w.manager->prices[0], kMax);
        w.manager->IncomeChange();
        EXPECT_EQ(w.store().getInt("IncomeStore", 0), kMax);
    }
    {
        SCOPED_TRACE("stored prices of 0 or less read as absent");
        StoreWorld w;
        w.store().setInt("PricesStore0", -500);
        w.store().setInt("PricesStore1", 0);
        w.store().setInt("PricesStore2", 90);
        w.build();
        w.run(1);
        EXPECT_EQ(w.manager->prices, (std::vector<std::int32_t>{25, 40, 90}));
    }
}

TEST_F(StoreScene, StoresAreOfferedOnTheFirstVisitAndStandOpenFromTheNext) {
    struct Row {
        int maxLevel;
        std::vector<bool> offered;
    };
    // Store i is offered when i is below maxLevel: 2 offers stores 0 and 1, 9 offers all four, and
    // 0 or a negative level offers none.
    const Row rows[] = {{0, {false, false, false, false}},
                        {2, {true, true, false, false}},
                        {9, {true, true, true, true}},
                        {-4, {false, false, false, false}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.maxLevel);
        // Carries the StoreIsOpened_ keys from the first visit's world to the second's, standing
        // in for a saved game.
        std::map<std::string, int> kept;
        std::vector<bool> open;
        for (int visit = 0; visit < 2; ++visit) {
            StoreWorld w;
            for (const auto& [k, v] : kept) w.store().setInt(k, v);
            w.store().setInt("MaxLevelAlready", r.maxLevel);
            w.build({}, false);
            std::vector<SceneObject*> closed, opened, buttons;
            for (int i = 0; i < 4; ++i) {
                const std::string n = std::to_string(i);
                closed.push_back(w.engine.createObject("Closed" + n));
                opened.push_back(w.engine.createObject("Open" + n));
                buttons.push_back(w.engine.createObject("Button" + n));
                // Both start hidden, so one found active after the run was shown by the manager.
                opened.back()->setActive(false);
                buttons.back()->setActive(false);
                // The three lists are parallel: the same index means the same store in each.
                w.manager->storesCloseds.push_back(closed.back());
                w.manager->storesOpeneds.push_back(opened.back());
                w.manager->buttonStores.push_back(buttons.back());
            }
            w.run(1);
            for (int i = 0; i < 4; ++i) {
                const auto at = static_cast<std::size_t>(i);
                if (visit == 0) {
                    EXPECT_EQ(buttons[at]->activeSelf(), r.offered[at]) << "button " << i;
                    EXPECT_TRUE(closed[at]->activeSelf()) << "an offered store stays closed on its first visit";
                } else {
                    EXPECT_EQ(opened[at]->activeSelf(), r.offered[at]) << "store " << i;
                    EXPECT_EQ(closed[at]->activeSelf(), !r.offered[at]) << "store " << i;
                    EXPECT_FALSE(buttons[at]->activeSelf());
                }
                const std::string key = "StoreIsOpened_" + std::to_string(i);
                // An absent key stays absent, since storing a 0 for it would give the next visit a
                // value that was never saved.
                if (w.store().hasKey(key)) kept[key] = w.store().getInt(key, 0);
            }
        }
    }
}

TEST_F(StoreScene, NoCustomersAreAddedAtTheLimit) {
    build();
    run(1);
    line->CreateNewPeoples(50, false);
    // The customers were put into the line directly, so the manager's count is set to match.
    manager->peoplesAdded = 50;
    manager->AddPeoplesInAllStores(2);
    EXPECT_EQ(customers(), 50);
    EXPECT_EQ(manager->pessoasAtual, 50);
    EXPECT_EQ(manager->peoplesAdded, 50);
    line->isActive = false;
    manager->limitePessoas = 60;
    manager->AddPeoplesInAllStores(2);
    EXPECT_EQ(customers(), 50) << "an inactive line gets none";
    // The count still rises from 50 to 52, so it can exceed the number of customers in the line.
    EXPECT_EQ(manager->peoplesAdded, 52);
}

TEST_F(StoreScene, BalancesAreWrittenAtPurchasesOnPauseAndOnQuit) {
    store().setFloat("Money", 5.5f);
    build();
    run(1);
    EXPECT_EQ(manager->money, 5.5f);
    manager->MoneyIncrement();
    EXPECT_EQ(manager->money, 6.5f) << "income 1 × gain 1";
    EXPECT_EQ(store().getFloat("Money", 0), 6.5f);
    // Assigned without a purchase, so the pause has to write it. Golden is stored as an int, which
    // cuts 12.75 to 12.
    manager->money = 100;
    manager->golden = 12.75f;
    engine.setPaused(true);
    EXPECT_EQ(store().getFloat("Money", 0), 100);
    EXPECT_EQ(store().getInt("Golden", 0), 12);
    engine.setPaused(false);
    manager->money = 200;
    engine.quit();
    EXPECT_EQ(store().getFloat("Money", 0), 200);
}

TEST_F(StoreScene, AStoreStreetWithoutAYardLocksTheSiloButtonsAndStillCharges) {
    store().setInt("Golden", 500);
    build({}, false);
    engine.destroy(&yard->object());
    run(2);
    // Discards the lines logged on start, leaving only those of the check below.
    take();
    manager->CheckButtonsLock();
    EXPECT_EQ(take(), (std::vector<std::string>{"unlock income", "lock add", "lock merge"}));
    manager->AddSilo();
    manager->MergeSilo();
    EXPECT_EQ(manager->golden, 500 - 25 - 40);
    // The yard writes this key, so without one the charged purchase saves no silo.
    EXPECT_FALSE(store().hasKey("SilosCount"));
}

TEST_F(StoreScene, TheStoreManagersSetUpChecksNameTheParallelLists) {
    build({}, false);
    EXPECT_TRUE(setupFaults(*manager).empty());
    // One closed entry against none in the other two lists makes both of those mismatched.
    manager->storesCloseds.push_back(ObjectRef());
    manager->prices.pop_back();
    const std::vector<std::string> faults = setupFaults(*manager);
    EXPECT_TRUE(mentions(faults, "storesOpeneds"));
    EXPECT_TRUE(mentions(faults, "buttonStores"));
    EXPECT_TRUE(mentions(faults, "prices needs three"));
}

}  // namespace
}  // namespace fr::test
