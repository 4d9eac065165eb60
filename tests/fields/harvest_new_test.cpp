// The crop field: the first block, the distance rule, the leading player and the finish.

#include "fields/harvest_new.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "fields/object_pooler.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"

namespace fr::test {
namespace {

struct FieldWorld {
    Engine engine;
    SceneObject* plant = nullptr;
    ObjectPooler* pool = nullptr;
    HarvestNew* grid = nullptr;
    SceneObject* pivot = nullptr;
    SceneObject* line = nullptr;
    HarvesterMovement* me = nullptr;
    SceneObject* endMarker = nullptr;
    Harvester_GameManager* driver = nullptr;

    FieldWorld() { engine.log().setEcho(nullptr); }

    // The grid is made before the pool: the execution orders still fill the pool first.
    // `at`: where the grid's node (the harvester) stands when the scene starts.
    void build(int copies = 800, float at = 0) {
        plant = engine.createTemplate("Maize");
        plant->setTag("Maize");
        engine.createTemplate("Stalk", plant);
        SceneObject* field = engine.createObject("Field");
        field->setPosition(Vec3(0, 0, at));
        grid = field->addComponent<HarvestNew>();
        pivot = engine.createObject("Pivot", field);
        pivot->setPosition(Vec3(0, 0, 3));
        line = engine.createObject("Line", pivot);
        line->setLocalPosition(Vec3(8.25f, 0, 0));
        grid->culture = plant;
        grid->culturePivot = pivot;
        grid->cultureLine = line;
        pool = engine.createObject("Pool")->addComponent<ObjectPooler>();
        pool->itemsToPool.push_back(ObjectPoolItem{plant, copies, false});
        // The player: stands still (the test moves the grid's node), trails in 5th place.
        me = engine.createObject("Harvester")->addComponent<HarvesterMovement>();
        me->minSpeed = me->curSpeed = me->maxSpeed = 0;
        me->myPositionRace = 5;
        endMarker = engine.createObject("EndMarker");
        me->posEnd = endMarker;
        grid->me = me;
        driver = engine.createObject("Driver")->addComponent<Harvester_GameManager>();
        driver->finishLine = engine.createObject("FinishLine");
        driver->finishLine->setActive(false);
    }
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60);
    }
    std::vector<SceneObject*> shown() {
        std::vector<SceneObject*> out;
        for (const ObjectRef& o : pool->pooledObjects)
            if (o->activeSelf()) out.push_back(o.get());
        return out;
    }
    void standAt(float z) { grid->object().setPosition(Vec3(0, 0, z)); }
    // Where the block that begins at the line's z has its plants.
    static std::set<std::tuple<int, int>> blockAt(float lineZ) {
        std::set<std::tuple<int, int>> out;
        for (int y = 0; y < 30; ++y)
            for (int c = 0; c < 12; ++c)
                out.insert({static_cast<int>(std::lround((8.25f - 1.5f * static_cast<float>(c)) * 100)),
                            static_cast<int>(std::lround((lineZ + 1.5f * static_cast<float>(y)) * 100))});
        return out;
    }
    static std::set<std::tuple<int, int>> places(const std::vector<SceneObject*>& plants) {
        std::set<std::tuple<int, int>> out;
        for (SceneObject* p : plants)
            out.insert({static_cast<int>(std::lround(p->position().x * 100)),
                        static_cast<int>(std::lround(p->position().z * 100))});
        return out;
    }
};

struct Field : ::testing::Test, FieldWorld {};

TEST_F(Field, FirstBlockIsLaidAtOnceRowByRowWhereverTheHarvesterStands) {
    build(800, -400);  // far behind the pivot
    run();             // the starts: the pool fills, then the grid lays its first row
    EXPECT_EQ(pivot->parent(), nullptr);
    EXPECT_EQ(shown().size(), 12u);
    run(29);
    EXPECT_EQ(shown().size(), 360u);
    EXPECT_EQ(places(shown()), blockAt(3));
    EXPECT_FLOAT_EQ(pivot->position().z, 3);                                // the fast start does not move the pivot
    EXPECT_EQ(pool->pooledObjects.front()->position(), Vec3(8.25f, 0, 3));  // first-fit: row 0, column 0
    run(120);
    EXPECT_EQ(shown().size(), 360u);  // more than spacement behind: no further block
    EXPECT_EQ(endMarker->position(), Vec3(0, 0, 3 + 60));
}

// A slow phone lays the same block in the same game time: as many rows a frame as have
// come due, first to last.
TEST_F(Field, TheBlockIsLaidInTheSameGameTimeAtAnyFrameRate) {
    struct Row {
        double frameSeconds;
        int framesAfterTheFirst;
        int rows;  // laid by then
    };
    // A third of a second after the first row: 21 rows at 60 and at 6 frames a second.
    for (const Row& row : {Row{1.0 / 60, 20, 21}, Row{1.0 / 6, 2, 21}, Row{1.0 / 6, 1, 11}, Row{1.0 / 6, 3, 30},
                           Row{1.0 / 60, 40, 30}}) {
        SCOPED_TRACE(std::to_string(row.frameSeconds) + " s frames, " + std::to_string(row.framesAfterTheFirst));
        FieldWorld f;
        f.build(800, -400);
        f.engine.frame(row.frameSeconds);  // the starts and the first row
        for (int i = 0; i < row.framesAfterTheFirst; ++i) f.engine.frame(row.frameSeconds);
        EXPECT_EQ(f.shown().size(), static_cast<std::size_t>(12 * row.rows));
        // In order: the plants shown are the block's first rows.
        std::set<std::tuple<int, int>> firstRows;
        for (const auto& place : blockAt(3))
            if (std::get<1>(place) < std::lround((3 + 1.5 * row.rows) * 100)) firstRows.insert(place);
        EXPECT_EQ(places(f.shown()), firstRows);
    }
}

TEST_F(Field, ABlockFollowsOnlyWithinSpacementOfThePivot) {
    build();
    run(31);
    standAt(3 - 1.51f);
    run(40);
    EXPECT_FLOAT_EQ(pivot->position().z, 3);
    standAt(3 - 1.5f);
    run(2);
    EXPECT_FLOAT_EQ(pivot->position().z, 48);
    run(30);
    EXPECT_EQ(shown().size(), 720u);
    std::set<std::tuple<int, int>> both = blockAt(3);
    both.merge(blockAt(48));
    EXPECT_EQ(places(shown()), both);  // the blocks join without a gap
    // Already past the pivot: the next block still comes.
    standAt(60);
    run(32);
    EXPECT_FLOAT_EQ(pivot->position().z, 93);
}

TEST_F(Field, ALeaderGetsNoBlockAndTheFinishLineOnce) {
    build();
    me->myPositionRace = 1;
    run();  // the harvester's start sets its own crop lists
    auto* header = engine.createObject("HeaderCrop")->addComponent<Animator>();
    auto* inside = engine.createObject("InsideCrop")->addComponent<Animator>();
    me->cultureHarvest = {header};
    me->cultureHarvester = {inside};
    me->platformIndex = 0;
    me->playingCultureAnimator = true;
    run(30);  // the first block, then the end-of-field step
    EXPECT_EQ(shown().size(), 360u);
    run(60);
    EXPECT_EQ(shown().size(), 360u);
    EXPECT_FLOAT_EQ(pivot->position().z, 3);
    EXPECT_TRUE(driver->finishLine->activeSelf());
    EXPECT_TRUE(grid->finishShown());
    EXPECT_FALSE(header->object().activeSelf());
    EXPECT_FALSE(inside->object().activeSelf());
    EXPECT_FALSE(me->playingCultureAnimator);
    // The line is shown again at every step; the crops are hidden only the first time.
    driver->finishLine->setActive(false);
    header->object().setActive(true);
    run();
    EXPECT_TRUE(driver->finishLine->activeSelf());
    EXPECT_TRUE(header->object().activeSelf());
    // Behind again: the field grows.
    me->myPositionRace = 2;
    standAt(3);
    run(2);
    EXPECT_FLOAT_EQ(pivot->position().z, 48);
}

TEST_F(Field, TheFinishLineWaitsUntilThePivotIsInReach) {
    build(800, 3 - 61);  // dist 61 > (1.5 + 0.5) × 30
    me->myPositionRace = 1;
    run(40);
    EXPECT_FALSE(driver->finishLine->activeSelf());
    standAt(3 - 60);
    run(2);
    EXPECT_TRUE(driver->finishLine->activeSelf());
}

TEST_F(Field, ReusedPlantsAreUprightAndWholeAndADryPoolLeavesHoles) {
    build(400);
    run(31);
    for (SceneObject* p : shown()) {
        p->setRotation(eulerToQuat(Vec3(324, 106, 68)));
        p->children().front()->setActive(false);  // a rival cut it
        p->setActive(false);
    }
    standAt(1.5f);
    run(32);
    const std::vector<SceneObject*> again = shown();
    EXPECT_EQ(again.size(), 360u);
    for (SceneObject* p : again) {
        EXPECT_EQ(p->rotation(), identityQuat());
        EXPECT_TRUE(p->children().front()->activeSelf());
    }
    // 40 free copies for the next block: the rest are holes, without a retry.
    standAt(46.5f);
    run(32);
    EXPECT_EQ(shown().size(), 400u);
    EXPECT_EQ(grid->holes(), 320);
    run(60);
    EXPECT_EQ(grid->holes(), 320);
}

TEST_F(Field, SetUpChecks) {
    build(100);
    grid->spacement = 0;
    grid->cultureLine = engine.createObject("Loose");
    std::vector<std::string> faults;
    for (const auto& check : grid->type().checks) check(*grid, faults);
    auto says = [&](std::string_view words) {
        for (const auto& f : faults)
            if (f.find(words) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(says("spacement × height must be above 0"));
    EXPECT_TRUE(says("cultureLine must lie under culturePivot"));
    EXPECT_TRUE(says("the pool holds 100 copies of Maize; one block needs 360"));
    EXPECT_EQ(faults.size(), 3u);
}

}  // namespace
}  // namespace fr::test
