/*
 * Checks a spawner that fills up at start and later replaces missing enemies once a delay has been
 * gathered while the player is far away. Each enemy points back to its spawner through mygen, and
 * its death lowers the count that a refill brings back up. The fixture prepares the spawner and
 * its templates, and the tests kill enemies, move the player and compare the count with the
 * enemies really alive.
 */
#include "arena/generator_enemie.hpp"

#include <gtest/gtest.h>

#include "fixtures/arena_world.hpp"

namespace fr::test {
namespace {

// A spawner at the origin with two enemy templates, the player 20 away.
struct SpawnerTest : ::testing::Test {
    ArenaWorld w{Vec3(20, 0, 0)};
    Generator_Enemie* gen = nullptr;

    SpawnerTest() {
        SceneObject* spawner = w.engine.createObject("Spawner");
        // Kept inactive until the numbers and templates are in place, so that the spawner starts
        // with all of them.
        spawner->setActive(false);
        gen = spawner->addComponent<Generator_Enemie>();
        gen->enemiesNumber = 3;
        gen->generationDistance = 5;
        gen->timeToRespawn = 2;
        for (const char* name : {"Grunt", "Brute"}) {
            SceneObject* t = w.engine.createTemplate(name);
            t->addComponent<NavMeshAgent>();
            t->addComponent<Status_Enemy>()->Life = 10;
            gen->enemiesToGen.push_back(t);
        }
        spawner->setActive(true);
    }
    // An enemy killed since the last frame can still be found in the scene, so the dead are
    // filtered out. Without this, a check right after Die() would count too many.
    std::vector<Status_Enemy*> living() const {
        std::vector<Status_Enemy*> out;
        for (Status_Enemy* e : w.engine.findComponents<Status_Enemy>())
            if (!e->dead()) out.push_back(e);
        return out;
    }
};

TEST_F(SpawnerTest, ItFillsUpAtStartWithinItsRadiusOnTheGround) {
    w.frames(1);
    EXPECT_EQ(gen->numberOfLivingEnemies, 3);
    ASSERT_EQ(living().size(), 3u);
    for (Status_Enemy* e : living()) {
        EXPECT_EQ(e->mygen.get(), gen);
        EXPECT_EQ(e->object().position().y, 0);
        EXPECT_LE(length(e->object().position()), 5.0f);
        EXPECT_NE(e->object().name().find("(Clone)"), std::string::npos);
    }
}

TEST_F(SpawnerTest, ItRefillsOnlyAfterTheDelayGatheredWhileThePlayerIsFarAway) {
    w.frames(1);
    living()[0]->TakeDamage(10);
    // The list is fetched again and now holds two, so index 1 is still valid and names a different
    // enemy. Both ways of dying must lower the count: 3 - 2 = 1.
    living()[1]->Die();
    w.frames(1);
    EXPECT_EQ(gen->numberOfLivingEnemies, 1);
    w.frames(5 * 60);
    EXPECT_EQ(living().size(), 1u) << "the player at 20 is near enough to see a spawn";
    EXPECT_EQ(gen->timer, 0);
    w.player->setPosition(Vec3(40, 0, 0));
    w.frames(60);  // one second gathered
    w.player->setPosition(Vec3(20, 0, 0));
    w.frames(3 * 60);
    const float kept = gen->timer;
    EXPECT_NEAR(kept, 1, 0.05f) << "coming close keeps the time gathered";
    // The wait ends when the timer drops back or the number alive changes. The limit of 60 on the
    // engine's time keeps the test from hanging if no refill comes.
    w.player->setPosition(Vec3(40, 0, 0));
    while (gen->timer >= kept && living().size() == 1u && w.engine.time().time < 60) w.frames(1);
    EXPECT_EQ(living().size(), 3u) << "both missing enemies at once";
    EXPECT_EQ(gen->numberOfLivingEnemies, 3);
    EXPECT_EQ(gen->timer, 0);
}

TEST_F(SpawnerTest, RespawnAllFillsWhatIsMissingAndNothingWhenFull) {
    w.frames(1);
    gen->respawnall();
    EXPECT_EQ(living().size(), 3u);
    living()[0]->Die();
    gen->respawnall();
    EXPECT_EQ(gen->numberOfLivingEnemies, 3);
    EXPECT_EQ(living().size(), 3u);
}

TEST(SpawnerEdgeTest, NoTemplatesOrNoPlayerSpawnNothingAndCrashNothing) {
    Engine engine;
    engine.log().setEcho(nullptr);
    auto* gen = engine.createObject("Spawner")->addComponent<Generator_Enemie>();
    // Thirty frames last half a second, five times this delay, so the absence of enemies is not
    // just a matter of waiting too briefly.
    gen->timeToRespawn = 0.1f;
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
    gen->respawnall();
    EXPECT_EQ(gen->numberOfLivingEnemies, 0);
}

}  // namespace
}  // namespace fr::test
