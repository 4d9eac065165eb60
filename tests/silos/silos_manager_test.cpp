/*
 * Drives a silo yard through loading, buying, merging and saving, and reads the outcome from its
 * levels, positions, stored keys and logged hook lines. A test builds the scene, runs a few frames
 * so that the starts load the stored keys, then calls the yard and runs more frames for what is
 * delayed. take() empties the log, so calling it early drops the lines of the load. Table tests
 * make a new StoreWorld per row, which keeps stored keys apart.
 */
#include "silos/silos_manager.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "race/race_fixture.hpp"
#include "silos/silos_behaviour.hpp"
#include "store/store_fixture.hpp"

namespace fr::test {
namespace {

using Levels = std::vector<int>;

std::vector<Vec3> positions(const SilosManager& yard) {
    std::vector<Vec3> out;
    for (const Handle<Silos>& s : yard.silos) out.push_back(s->object().position());
    return out;
}

// The models shown: the one of the silo's level only.
bool showsItsLevelOnly(const Silos& s) {
    for (std::size_t l = 0; l < s.levelsPrefabs.size(); ++l)
        if (s.levelsPrefabs[l].levelPrefab->activeSelf() != (static_cast<int>(l) == s.level)) return false;
    return true;
}

TEST_F(StoreScene, AFreshInstallStartsWithOneSiloOfLevel0AtTheOrigin) {
    build();
    run(3);
    EXPECT_EQ(yard->levels(), Levels{0});
    EXPECT_EQ(positions(*yard), std::vector<Vec3>{origin->position()});
    EXPECT_TRUE(showsItsLevelOnly(*yard->silos[0]));
    EXPECT_FALSE(store().hasKey("SilosCount"));
    EXPECT_EQ(take(), (std::vector<std::string>{"lock income", "lock add", "lock merge", "on 0", "off 1"}))
        << "no silo effect plays on load";
}

TEST_F(StoreScene, StoredSilosAreLaidOutColumnByColumn) {
    build({3, 0, 7, 10});
    run(3);
    EXPECT_EQ(yard->levels(), (Levels{3, 0, 7, 10}));
    const Vec3 o = origin->position();
    // Silo i stands in column i / 2 and row i % 2, with 2 units between places: silo 2 goes to x
    // +2, z 0 and silo 3 to x +2, z -2.
    EXPECT_EQ(positions(*yard), (std::vector<Vec3>{o, o + Vec3(0, 0, -2), o + Vec3(2, 0, 0), o + Vec3(2, 0, -2)}));
    for (const Handle<Silos>& s : yard->silos) EXPECT_TRUE(showsItsLevelOnly(*s));
}

TEST_F(StoreScene, TheMergeTakesTheFirstPairOfTheLowestLevel) {
    struct Row {
        Levels stored;
        bool canMerge;
        Levels after;
    };
    // The lowest level with a pair wins over an earlier place in the list: of {1, 1, 0, 0} the
    // zeros merge, which leaves {1, 1, 1}. The first silo of the pair rises and the later one
    // goes, so {1, 0, 1} gives {2, 0}.
    const Row rows[] = {
        {{1, 1, 0, 0}, true, {1, 1, 1}},
        {{1, 0, 1}, true, {2, 0}},
        {{10, 10}, false, {10, 10}},  // maxLevel never merges
        {{9, 9}, true, {10}},
        {{0}, false, {0}},
        {{3, 2, 1, 0}, false, {3, 2, 1, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.stored));
        StoreWorld w;
        w.build(r.stored);
        w.run(3);
        EXPECT_EQ(w.yard->CanMerge(), r.canMerge);
        w.yard->Merge();
        w.seconds(1);
        EXPECT_EQ(w.yard->levels(), r.after);
    }
}

TEST_F(StoreScene, AMergeRaisesAtOnceDestroysOnALaterFrameAndClosesUpHalfASecondLater) {
    build({0, 0, 1});
    run(3);
    const Vec3 o = origin->position();
    // The handle outlives the silo's place in the list and tests false once the silo is destroyed.
    const Handle<Silos> gone = yard->silos[1];
    take();
    yard->Merge();
    // The list shrinks at once: the old third silo now has index 1, although it still stands at
    // the third place.
    EXPECT_EQ(yard->levels(), (Levels{1, 1}));
    EXPECT_TRUE(showsItsLevelOnly(*yard->silos[0]));
    EXPECT_EQ(take(), std::vector<std::string>{"merge 1"});
    run(1);
    EXPECT_EQ(take(), std::vector<std::string>{"destroy 0"});
    // With the frame above this makes 29 frames since the merge, one short of the 30 in half a
    // second; the two frames below pass that mark.
    run(30 - 2);
    EXPECT_EQ(yard->silos[1]->object().position(), o + Vec3(2, 0, 0)) << "still in its old place";
    run(2);
    EXPECT_EQ(yard->silos[1]->object().position(), o + Vec3(0, 0, -2));
    EXPECT_FALSE(gone) << "the merged-away silo leaves the scene once its effect has ended";
}

TEST_F(StoreScene, ABoughtSiloTakesTheLastLevelOnlyInAFullYardLedBy4And3) {
    struct Row {
        Levels stored;
        int comes;
    };
    // The first row has 4 and then 3 in front, so the last level, 6, is copied. Swapped leaders or
    // a 2 in second place bring level 0.
    const Row rows[] = {{{4, 3, 6}, 6}, {{4, 2, 6}, 0}, {{3, 4, 6}, 0}, {{5, 5}, 0}, {{0}, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.stored));
        StoreWorld w;
        w.build(r.stored);
        w.run(3);
        w.take();
        w.yard->AddSilo();
        EXPECT_EQ(w.yard->levels().back(), r.comes);
        EXPECT_EQ(w.yard->silos.size(), r.stored.size() + 1) << "in the list when AddSilo returns";
        EXPECT_EQ(w.take().front(), "instance " + std::to_string(r.comes));
    }
}

TEST_F(StoreScene, AFullYardAddsNoSiloButStillBringsCustomers) {
    build({0, 1, 2, 3});
    run(3);
    const std::int32_t before = manager->peoplesAdded;
    yard->AddSilo();
    run(3);
    EXPECT_EQ(yard->silos.size(), 4u);
    EXPECT_EQ(manager->peoplesAdded, before + 2);
    // Only six frames have run, well before the line makes its first customers one second in, so
    // these two come from AddSilo().
    EXPECT_EQ(customers(), 2) << "two at the line's end point";
}

TEST_F(StoreScene, IndicatorsLightTheColumnsInUseAndPlayEveryRun) {
    // Each column plays one of its two effects: with two silos column 1 is still off, and the
    // third silo switches it on.
    const std::pair<Levels, std::vector<std::string>> rows[] = {
        {{0}, {"on 0", "off 1"}},
        {{0, 1}, {"on 0", "off 1"}},
        {{0, 1, 2}, {"on 0", "on 1"}},
        {{0, 1, 2, 3}, {"on 0", "on 1"}},
    };
    for (const auto& [stored, lit] : rows) {
        SCOPED_TRACE(stored.size());
        StoreWorld w;
        w.build(stored);
        w.run(3);
        std::vector<std::string> indicators;
        for (const std::string& l : w.take())
            if (l.rfind("on ", 0) == 0 || l.rfind("off ", 0) == 0) indicators.push_back(l);
        EXPECT_EQ(indicators, lit);
    }
}

TEST_F(StoreScene, TheSiloKeysAreWrittenOnSavePauseAndLeaving) {
    build({2, 2});
    // A yard of two silos has no index 5, so a save that cleared left-over keys would show up in
    // the check below.
    store().setInt("SilosLevel_5", 7);
    run(3);
    yard->Merge();
    manager->peoplesAdded = 80;
    yard->SaveSilosSettings();
    EXPECT_EQ(store().getInt("StorePassive", 0), 1);
    EXPECT_EQ(store().getInt("SilosCount", 0), 1);
    EXPECT_EQ(store().getInt("SilosLevel_0", 0), 3);
    EXPECT_EQ(store().getInt("SilosLevel_5", 0), 7) << "keys beyond the count are left";
    EXPECT_EQ(store().getInt("MaxPessoas", 0), 50) << "within the customer limit";

    yard->AddSilo();
    engine.setPaused(true);
    EXPECT_EQ(store().getInt("SilosCount", 0), 2);
    engine.setPaused(false);

    yard->OpenRaceScene();
    EXPECT_TRUE(yard->isLoadingScene);
    // If the key stayed, the count of 2 from the earlier save would hide a second press that saved
    // nothing.
    store().deleteKey("SilosCount");
    yard->OpenRaceScene();
    EXPECT_EQ(store().getInt("SilosCount", 0), 2) << "a second press saves again";
}

TEST_F(StoreScene, HostileStoredValuesLoadWithinTheGridTheModelsAndTheLimit) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, int>> ints;
        Levels levels;
        int people;
    };
    // Level keys missing from the store read as 0, so the oversized count gives four silos of
    // level 0. The negative count falls back to one silo of level 0, and the stored level 5 is not
    // used. Level 99 is cut to 10 and -4 is raised to 0.
    const Row rows[] = {
        {"a count past the grid", {{"SilosCount", kMax}}, {0, 0, 0, 0}, 2},
        {"a negative count", {{"SilosCount", -3}, {"SilosLevel_0", 5}}, {0}, 2},
        {"levels past the models and below 0",
         {{"SilosCount", 2}, {"SilosLevel_0", 99}, {"SilosLevel_1", -4}},
         {10, 0},
         2},
        {"customers past the limit", {{"MaxPessoas", kMax}}, {0}, 50},
        {"negative customers", {{"MaxPessoas", -7}}, {0}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        StoreWorld w;
        for (const auto& [key, value] : r.ints) w.store().setInt(key, value);
        w.build();
        w.run(3);
        EXPECT_EQ(w.yard->levels(), r.levels);
        EXPECT_EQ(w.manager->maxPessoas, r.people);
        EXPECT_EQ(w.line->maxPessoas, r.people);
    }
}

TEST_F(StoreScene, TheYardsSetUpChecksNameTheFaults) {
    build({}, false);
    EXPECT_TRUE(setupFaults(*yard).empty());
    yard->gridWidth = 5;
    yard->gridHeight = 4;
    EXPECT_TRUE(mentions(setupFaults(*yard), "holds more silos than the yard stores"));
    yard->gridHeight = 0;
    EXPECT_TRUE(mentions(setupFaults(*yard), "gridHeight must be 1 or more"));
    yard->gridHeight = 2;
    yard->feelsSilosMultiplierOFF.pop_back();
    EXPECT_TRUE(mentions(setupFaults(*yard), "feelsSilosMultiplierOFF"));
    yard->SiloPrefab->levelsPrefabs.pop_back();
    EXPECT_TRUE(mentions(setupFaults(*yard), "a model for every level 0 … maxLevel"));
}

TEST_F(StoreScene, AYardWithoutAStoreStreetSkipsItsCalls) {
    build({0, 0, 0, 0}, false);
    engine.destroy(&manager->object());
    run(3);
    yard->AddSilo();
    yard->Merge();
    yard->SaveSilosSettings();
    // The full yard takes no new silo and then merges one pair of its four, which leaves three.
    // The customer number comes from the manager, so without one its key stays unwritten.
    EXPECT_EQ(store().getInt("SilosCount", 0), 3);
    EXPECT_FALSE(store().hasKey("MaxPessoas"));
}

// The silo row: the yard's gridWidth as its capacity; of a pair both rise and the second survives.
TEST_F(StoreScene, TheSiloRowKeepsTheSecondOfAPairAndHoldsGridWidthSilos) {
    build({}, false);
    run(1);
    SceneObject* rowObject = engine.createObject("Row");
    auto* row = rowObject->addComponent<SilosBehaviour>();
    row->SiloPrefab = yard->SiloPrefab;
    row->posRelative = rowObject;
    row->AddSilo();
    row->AddSilo();
    row->AddSilo();
    ASSERT_EQ(row->silos.size(), 2u);
    const Handle<Silos> first = row->silos[0], second = row->silos[1];
    EXPECT_EQ(second->object().localPosition(), Vec3(0, 0, 3));
    EXPECT_TRUE(row->CanMerge());
    row->Merge();
    run(1);
    ASSERT_EQ(row->silos.size(), 1u);
    // The second silo of the pair stays here, unlike in the yard, where the first does; it then
    // moves to the front place.
    EXPECT_EQ(row->silos[0], second);
    EXPECT_EQ(second->level, 1);
    EXPECT_EQ(second->object().localPosition(), Vec3(0, 0, 0));
    EXPECT_FALSE(first) << "the first is destroyed";
    row->AddSilo();
    row->silos[0]->level = 1;
    row->silos[1]->level = 0;
    EXPECT_FALSE(row->CanMerge());
}

}  // namespace
}  // namespace fr::test
