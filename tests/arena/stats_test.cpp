/*
 * Checks the life, speed, damage and points of the player and of enemies, and the screen parts
 * that show them. Tests set the base values before the first frame, which takes them over as the
 * current ones. Damage, points and added speed then change the current values, a level-up of the
 * player changes the base values, and a reset copies base to current. Changes to the player's
 * stats also refresh the bars, and the tests count the hooks fired on the way.
 */
#include "arena/stats.hpp"

#include <gtest/gtest.h>

#include "arena/generator_enemie.hpp"
#include "arena/stat_bars.hpp"
#include "fixtures/arena_world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr::test {
namespace {

TEST(StatusPlayerTest, LevelUpsCompoundTheBaseValuesAndLeaveTheCurrentOnes) {
    ArenaWorld w;
    w.stat->Speed = 4;
    w.stat->Damage = 8;
    w.stat->Life = 10;
    w.frames(1);
    struct Row {
        std::int32_t level;
        float speed, damage, life;
    };
    // Each level-up multiplies the values left by the one before: speed by level / 2, damage by
    // level / 4 and life by the level. Reaching level 3 gives 4 × 1.5 = 6, 4 × 0.75 = 3 and 20 × 3
    // = 60. Damage therefore falls at first and rises again only from level 5.
    const Row rows[] = {{2, 4, 4, 20}, {3, 6, 3, 60}, {4, 12, 3, 240}, {5, 30, 3.75f, 1200}};
    for (const Row& r : rows) {
        w.stat->UpLevel();
        EXPECT_EQ(w.stat->currentLevel, r.level);
        EXPECT_FLOAT_EQ(w.stat->Speed, r.speed) << "level " << r.level;
        EXPECT_FLOAT_EQ(w.stat->Damage, r.damage) << "level " << r.level;
        EXPECT_FLOAT_EQ(w.stat->Life, r.life) << "level " << r.level;
    }
    EXPECT_FLOAT_EQ(w.stat->currentSpeed, 4) << "the current speed waits for a reset";
    EXPECT_FLOAT_EQ(w.stat->currentDamage, 8);
    w.stat->ResetSpeed();
    w.stat->ResetDamage();
    EXPECT_FLOAT_EQ(w.stat->currentSpeed, 30);
    EXPECT_FLOAT_EQ(w.stat->currentDamage, 3.75f);
    EXPECT_EQ(firings(w.engine, "levelUpFeel"), 4);
}

TEST(StatusPlayerTest, LifeAndPointsGoBelowZeroAndTheCharacterStays) {
    ArenaWorld w;
    w.stat->Life = 10;
    w.stat->Points = 1;
    w.frames(1);
    // Neither value stops at zero: 10 - 15 = -5 for life and 1 - 3 = -2 for points.
    w.stat->TakeDamage(15);
    w.stat->RemovePoints(3);
    // A destroyed object would be gone or marked by now, so the checks below show that the
    // player's death removes nothing.
    w.frames(2);
    EXPECT_FLOAT_EQ(w.stat->CurrentLife, -5);
    EXPECT_FLOAT_EQ(w.stat->currentPoints, -2);
    EXPECT_EQ(firings(w.engine, "dieFeel"), 1);
    EXPECT_TRUE(w.player->activeSelf());
    EXPECT_FALSE(w.stat->destroyPending());
}

TEST(StatusEnemyTest, AnEnemyDiesOnceHoweverManyBlowsAndCallsReachIt) {
    ArenaWorld w;
    auto* gen = w.engine.createObject("Spawner")->addComponent<Generator_Enemie>();
    gen->enemiesNumber = 0;  // spawns nothing of its own
    Enemy_Basics* enemy = w.addEnemy(Vec3(40, 0, 0));
    auto* stat = enemy->getComponent<Status_Enemy>();
    stat->mygen = gen;
    w.frames(1);
    // Set by hand after the first frame, so that the start of the spawner cannot overwrite it and
    // a death has a count to lower.
    gen->numberOfLivingEnemies = 3;
    // Two blows and the set-up's Die() in one frame: the first blow kills.
    stat->TakeDamage(10);
    stat->TakeDamage(10);
    stat->Die();
    // One step down from 3 and one firing of each hook show that the second blow and the call to
    // Die() found the enemy already dead and did nothing.
    EXPECT_EQ(gen->numberOfLivingEnemies, 2);
    EXPECT_EQ(firings(w.engine, "dieFeel"), 1);
    EXPECT_EQ(firings(w.engine, "takeDamageFeel"), 1);
    // Only the address is kept, for comparison. The object is gone after the next frame, so this
    // pointer must not be followed.
    const SceneObject* gone = &enemy->object();
    w.frames(1);
    for (const auto& o : w.engine.objects()) EXPECT_NE(o.get(), gone) << "the enemy is destroyed";
}

TEST(StatusEnemyTest, SpeedChangesReachTheNavigationAgent) {
    ArenaWorld w;
    Enemy_Basics* enemy = w.addEnemy(Vec3(40, 0, 0));
    auto* stat = enemy->getComponent<Status_Enemy>();
    stat->Speed = 2.5f;
    w.frames(1);
    auto* agent = enemy->getComponent<NavMeshAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 2.5f);
    stat->AddSpeed(1);
    // The agent has the new speed, 2.5 + 1, straight after the call, with no frame in between.
    EXPECT_FLOAT_EQ(agent->speed, 3.5f);
    stat->UpLevel();
    stat->ResetSpeed();
    EXPECT_FLOAT_EQ(agent->speed, 2.5f) << "an enemy's level-up scales nothing";
}

// The screen set on a canvas tagged "UI": a life slider and label, a points label, no level parts.
struct BarsTest : ::testing::Test {
    ArenaWorld w;
    Ui_General* general = nullptr;
    Label* lifeText = nullptr;
    Slider* lifeSlider = nullptr;
    Label* pointsText = nullptr;

    BarsTest() {
        SceneObject* canvas = w.engine.createObject("Canvas");
        canvas->setTag("UI");
        canvas->addComponent<Canvas>();
        general = canvas->addComponent<Ui_General>();
        auto part = [&](const char* name) {
            SceneObject* o = w.engine.createObject(name, canvas);
            o->addComponent<UIRect>();
            return o;
        };
        lifeText = part("LifeText")->addComponent<Label>();
        lifeSlider = part("LifeBar")->addComponent<Slider>();
        // The range has to reach beyond the life of 80 used here for the slider to show it in
        // full.
        lifeSlider->maxValue = 100;
        pointsText = part("PointsText")->addComponent<Label>();
        general->textForLife = lifeText;
        general->sliderForLife = lifeSlider;
        general->textForPoints = pointsText;
        // Set before a test runs its first frame, so the first refresh of the bars already shows
        // 80 and 3.
        w.stat->Life = 80;
        w.stat->Points = 3;
    }
};

TEST_F(BarsTest, TheScreenSetShowsTheStatsAndSkipsWhatIsAbsent) {
    w.frames(1);
    EXPECT_EQ(general->player.get(), w.player);
    EXPECT_EQ(lifeText->text(), "80");
    EXPECT_FLOAT_EQ(lifeSlider->value(), 80);
    EXPECT_EQ(pointsText->text(), "3");
    w.stat->AddPoints(2.5f);
    EXPECT_EQ(pointsText->text(), "5.5");
    w.stat->TakeDamage(0.25f);
    // The life is now 80 - 0.25 = 79.75, which the label shows with one decimal. The text changes
    // within the call, without another frame.
    EXPECT_EQ(lifeText->text(), "79.8");
    // Each refresh fires the life, points and level hooks in that order.
    EXPECT_EQ(firings(w.engine, "lifeFeel"), 3);
    EXPECT_EQ(firings(w.engine, "pointsFeel"), 3);
    // Three refreshes took place: the one at start, the one from AddPoints and the one from
    // TakeDamage. The level hook fires in each although this set has no level parts.
    EXPECT_EQ(firings(w.engine, "levelFeel"), 3);
}

TEST_F(BarsTest, PartsSwitchedOffAreLeftAsTheyAre) {
    general->Points = false;
    // The dash is a text that no number would produce, so any write to the label would show.
    pointsText->setText("-");
    w.frames(1);
    w.stat->AddPoints(4);
    EXPECT_EQ(pointsText->text(), "-");
    EXPECT_EQ(firings(w.engine, "pointsFeel"), 0);
}

TEST(StatTextTest, WholeNumbersHaveNoFractionOthersOneDecimal) {
    // The choice of format is made on the rounded value: 0.04 rounds to 0.0 and is shown as "0",
    // while 2.26 rounds to 2.3 and keeps its decimal.
    const std::pair<float, const char*> rows[] = {{12, "12"}, {-5, "-5"}, {7.5f, "7.5"}, {0.04f, "0"}, {2.26f, "2.3"}};
    for (auto [value, text] : rows) EXPECT_EQ(statText(value), text) << value;
}

}  // namespace
}  // namespace fr::test
