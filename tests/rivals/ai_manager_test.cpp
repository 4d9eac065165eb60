#include "rivals/ai_manager.hpp"

#include <gtest/gtest.h>

#include "rivals/rival_fixture.hpp"

namespace fr::test {
namespace {

struct CoordinatorWorld : RivalWorld {
    std::vector<AIMovement*> pool;
    // The race with `rivals` in the pool, 3 apart in x; the player stored at `position`.
    void race(int rivals, int position, bool coordinatorFirst = false) {
        buildRace(coordinatorFirst);
        SceneObject* prefab = makeRivalLoaderTemplate();
        for (int i = 0; i < rivals; ++i) {
            pool.push_back(
                makeRival("Rival" + std::to_string(i), Vec3(3.0f * static_cast<float>(i + 1), 0, 0), prefab));
            coordinator->aIMovements.push_back(pool.back());
        }
        engine.settings().setInt("harvestPosRnd", position);  // the driver hands it to the coordinator
        step();
        coordinator->harvestsSpeed = 0.5f;  // rivals stand still
        holdPlayer();
        harvester().distance = 1000;  // far from its lap end
    }
    float playerZ() { return harvester().object().position().z; }
};

struct Coordinator : ::testing::Test, CoordinatorWorld {};

TEST_F(Coordinator, RivalsComeAheadOneByOneWithPositionsCountedDown) {
    race(3, 5);
    coordinator->forwardView = 1000;
    // The first needs no lead; each further one a lead over the last of more than 20.
    const int expected[] = {4, 3, 2};
    for (int i = 0; i < 3; ++i) {
        AIMovement* rival = pool[static_cast<std::size_t>(i)];
        ASSERT_TRUE(stepUntil([&] { return rival->myPositionRace != 0; })) << i;
        // Chosen: the label shows the new position during the second before the activation.
        EXPECT_EQ(rival->myPositionRace, expected[i]);
        EXPECT_EQ(coordinator->lastHarvest.get(), rival);
        EXPECT_FALSE(rival->isActive);
        step(49);
        EXPECT_FALSE(rival->isActive);
        ASSERT_TRUE(stepUntil([&] { return rival->isActive; }, 2));
        EXPECT_TRUE(rival->childRoot->activeSelf());
        EXPECT_EQ(rival->speed, 1);
        EXPECT_FLOAT_EQ(rival->object().position().z, playerZ() + 20);
        EXPECT_FLOAT_EQ(rival->object().position().x, 3.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(rival->machineBodyCollider->size.x, 0.15f * static_cast<float>(rival->platformIndex + 2));
        EXPECT_EQ(rival->machineBodyCollider->size.y, 2);
        for (int j = i + 1; j < 3; ++j) EXPECT_EQ(pool[static_cast<std::size_t>(j)]->myPositionRace, 0);
        // A lead of exactly 20 is not enough.
        movePlayerTo(rival->object().position().z + 20);
        step(10);
        if (i + 1 < 3) {
            EXPECT_EQ(pool[static_cast<std::size_t>(i) + 1]->myPositionRace, 0);
        }
        movePlayerTo(rival->object().position().z + 20.5f);
    }
    // All three are in the race: nothing more comes until one switches itself off.
    step(100);
    EXPECT_EQ(coordinator->currentPosition, 2);
    coordinator->forwardView = 35;  // the first rival is now 61 behind
    ASSERT_TRUE(stepUntil([&] { return pool[0]->isActive && pool[0]->myPositionRace == 1; }, 200));
    EXPECT_EQ(coordinator->currentPosition, 1);
    EXPECT_EQ(coordinator->lastHarvest.get(), pool[0]);
    // Position 1 handed out: no further rival, however far the player leads.
    movePlayerTo(pool[0]->object().position().z + 30);
    step(200);
    EXPECT_EQ(coordinator->currentPosition, 1);
}

TEST_F(Coordinator, LabelShowsTheNewPositionWithRndDuringTheWait) {
    race(1, 5);
    auto* label = engine.createObject("Position", &pool[0]->object())->addComponent<Label>();
    pool[0]->rndPos = label;
    ASSERT_TRUE(stepUntil([&] { return pool[0]->myPositionRace == 4; }));
    EXPECT_EQ(label->text(), "4 Rnd");
    EXPECT_FALSE(pool[0]->isActive);
}

TEST_F(Coordinator, WhenARivalMayCome) {
    struct Row {
        const char* what;
        int position;
        float distanceToEnd;
        bool finished;
        bool comes;
    };
    const Row rows[] = {
        {"first, more than forwardOffset from the lap end", 5, 20.5f, false, true},
        {"first, at forwardOffset from the lap end", 5, 20, false, false},
        {"the player leads", 1, 1000, false, false},
        {"the player is second", 2, 1000, false, true},
        {"the player has finished", 5, 1000, true, false},
    };
    for (const Row& r : rows) {
        CoordinatorWorld scene;
        scene.race(1, r.position);
        scene.harvester().distance = r.distanceToEnd;
        scene.harvester().Finish = r.finished;
        scene.step(120);
        EXPECT_EQ(scene.pool[0]->isActive, r.comes) << r.what;
        if (r.comes) {
            EXPECT_EQ(scene.pool[0]->myPositionRace, r.position - 1) << r.what;
        }
    }
}

TEST_F(Coordinator, ChecksSeeTheHarvesterWhateverTheCreationOrder) {
    // The coordinator made before the driver still starts after it.
    race(1, 5, true);
    step(60);
    EXPECT_TRUE(pool[0]->isActive);
    EXPECT_EQ(engine.settings().getInt("maxPositionToSlider", 0), 999);
}

TEST_F(Coordinator, ChainEndsForTheSceneWithoutAHarvester) {
    SceneObject* prefab = makeRivalLoaderTemplate();
    coordinator = engine.createObject("AIManager")->addComponent<AIManager>();
    coordinator->aIMovements.push_back(makeRival("Rival", Vec3(0), prefab));
    coordinator->currentPosition = 5;
    step(5);
    EXPECT_EQ(engine.scheduler().sequenceCount(), 0u);
    EXPECT_FALSE(coordinator->aIMovements[0]->isActive);
}

TEST_F(Coordinator, BodyColliderWidthFollowsThePlatformAfterTheFreshTrain) {
    race(1, 5);
    // A loader that never merges keeps the drawn index; pick a seed that draws 3.
    pool[0]->LoaderPrefab = makeRivalLoaderTemplate(10, "TopLoader");
    for (std::uint64_t seed = 1;; ++seed) {
        Random next(seed);
        if (next.rangeInclusive(0, 3) == 3) {
            engine.random().setSeed(seed);
            break;
        }
    }
    ASSERT_TRUE(stepUntil([&] { return pool[0]->isActive; }));
    EXPECT_EQ(pool[0]->platformIndex, 3);
    EXPECT_FLOAT_EQ(pool[0]->machineBodyCollider->size.x, 0.75f);
    EXPECT_EQ(pool[0]->machineBodyCollider->size.z, 3);
}

TEST_F(Coordinator, TenActivationsOfOneRivalLeaveNoTimersOfOldLoaders) {
    race(1, 100);
    harvester().distance = 0;  // no rival until the rival's own 3-second call is done
    step(200);
    harvester().distance = 1000;
    coordinator->forwardView = 15;
    AIMovement* rival = pool[0];
    std::size_t timersBefore = 0;
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(stepUntil([&] { return rival->isActive; })) << round;
        EXPECT_EQ(rival->myPositionRace, 99 - round);
        step(3);  // the new loaders start and take their timers; the old ones are gone
        const std::size_t loaders = rival->loaders.size();
        EXPECT_EQ(engine.findComponents<Loader_IA>(true).size(), loaders) << round;
        // Each live loader holds its one harvest-effect timer; nothing else changes.
        const std::size_t others = engine.scheduler().timerCount() - loaders;
        if (round == 0) timersBefore = others;
        EXPECT_EQ(others, timersBefore) << round;
        // The player pulls 20.5 ahead: the rival, past forwardView, switches itself off.
        movePlayerTo(rival->object().position().z + 20.5f);
        ASSERT_TRUE(stepUntil([&] { return !rival->isActive; }, 10)) << round;
    }
}

}  // namespace
}  // namespace fr::test
