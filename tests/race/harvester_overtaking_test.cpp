/*
 * Checks what the player's harvester gains by passing a rival: its place in the race, golden, and
 * the effects and labels that show both. race() sets up the scene with a progress slider, a golden
 * effect and the rival template; rivalAt() copies that template, so race() has to come first. The
 * cases then call OvertakeRival() directly or hand a rival's body collider to the harvester's
 * trigger. A smaller position number is further ahead.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/touch_manager.hpp"
#include "race/harvester_movement.hpp"
#include "rivals/rival_fixture.hpp"

namespace fr::test {
namespace {

struct Overtaking : RivalScene {
    Slider* slider = nullptr;
    Label* goldenLabel = nullptr;
    FeedbackPlayer* gain = nullptr;
    SceneObject* prefab = nullptr;
    void race() {
        build(1);
        SceneObject* sliderObject = engine.createObject("Progress");
        slider = sliderObject->addComponent<Slider>();
        driver->fillMap = slider;
        run();
        SceneObject* gainObject = engine.createObject("GainGolden", &harvester().object());
        gain = gainObject->addComponent<FeedbackPlayer>();
        // The harvester is handed the effect alone; the label hangs below the effect as its child.
        goldenLabel = engine.createObject("label", gainObject)->addComponent<Label>();
        harvester().gainGolden = gain;
        harvester().fillMap = slider;
        prefab = makeRivalLoaderTemplate();
    }
    // Each rival is made at the origin, and its place in the race is just the number set here, so
    // a case decides who is ahead without driving anyone there.
    AIMovement* rivalAt(int position, bool active = true) {
        AIMovement* r = makeRival("Rival", Vec3(0), prefab);
        r->myPositionRace = position;
        r->isActive = active;
        r->rndPos = engine.createObject("RndPos", &r->object())->addComponent<Label>();
        r->labelPositionTractorFeedBack = r->object().addComponent<FeedbackPlayer>();
        return r;
    }
    std::int32_t golden() { return wallet->Golden; }
};

TEST_F(Overtaking, TenOvertakingsPayGoldenWithACyclingMultiplier) {
    race();
    // A base of 50 times 1.1, 1.2 and so on up to 1.9 makes nine payments; the tenth is back at
    // 1.1 and pays 55 again.
    const std::int32_t paid[] = {55, 60, 65, 70, 75, 80, 85, 90, 95, 55};
    for (int i = 0; i < 10; ++i) {
        const std::int32_t before = golden();
        // The rivals hold places 99 down to 90, so each is still ahead of the harvester that has
        // just taken the place before.
        harvester().OvertakeRival(*rivalAt(99 - i));
        EXPECT_EQ(golden() - before, paid[i]) << i;
    }
    EXPECT_EQ(harvester().myPositionRace, 90);
    // The tenth payment used 1.1, and the multiplier has already moved on.
    EXPECT_FLOAT_EQ(harvester().goldenIncrease, 1.2f);
    EXPECT_EQ(store().getInt("Golden", 0), golden());
}

TEST_F(Overtaking, PositionsSwapTheRivalsTagAtOnceAndItsPositionHalfASecondLater) {
    race();
    auto* tractor = engine.createObject("Tractor", &harvester().object())->addComponent<Label>();
    harvester().labelPositionTractor = tractor;
    harvester().labelPositionTractorFeedBack = harvester().object().addComponent<FeedbackPlayer>();
    AIMovement* rival = rivalAt(42);
    harvester().myPositionRace = 50;
    harvester().OvertakeRival(*rival);
    EXPECT_EQ(harvester().myPositionRace, 42);
    EXPECT_EQ(tractor->text(), "42th");
    // 100 − 42: the slider grows as the place number falls.
    EXPECT_EQ(slider->value(), 58);
    EXPECT_TRUE(harvester().labelPositionTractorFeedBack->isPlaying());
    EXPECT_TRUE(gain->isPlaying());
    EXPECT_EQ(goldenLabel->text(), "$50");
    EXPECT_EQ(rival->myPositionRace, 42);
    EXPECT_EQ(rival->rndPos->text(), "50th");
    // Half a second is 30 frames at 60 a second: 29 frames leave the old number, two more go past
    // the change.
    run(29);
    EXPECT_EQ(rival->myPositionRace, 42);
    run(2);
    EXPECT_EQ(rival->myPositionRace, 50);
    EXPECT_EQ(rival->rndPos->text(), "50th");
    EXPECT_TRUE(rival->labelPositionTractorFeedBack->isPlaying());
}

TEST_F(Overtaking, StoredIncomeScalesTheGoldenWhileTheLabelUsesTheIncomeLevel) {
    store().setInt("Income", 3);
    race();
    EXPECT_EQ(harvester().currentIncome, 3);
    harvester().goldenIncrease = 1.5f;
    const std::int32_t before = golden();
    harvester().OvertakeRival(*rivalAt(10));
    // Paid: 50 × 3 × 1.5 = 225. Shown: 50 × (3 + 1) = 200, without the multiplier.
    EXPECT_EQ(golden() - before, 225);
    EXPECT_EQ(goldenLabel->text(), "$200");
    // A huge base saturates instead of wrapping.
    driver->earnedGolden = 2000000000;
    // 2,000,000,000 × 3 is already beyond the int32 maximum of 2,147,483,647, before the
    // multiplier counts.
    harvester().OvertakeRival(*rivalAt(5));
    EXPECT_EQ(golden(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(Overtaking, RivalOutOfTheRaceOrBehindIsPassedWithoutEffect) {
    race();
    harvester().myPositionRace = 50;
    struct Row {
        const char* what;
        int position;
        bool active;
    };
    // The rows share one harvester, so each relies on the earlier ones having left place 50 and
    // the multiplier 1.1 untouched.
    for (Row r :
         {Row{"inactive ahead", 40, false}, Row{"active, same position", 50, true}, Row{"active behind", 60, true}}) {
        AIMovement* rival = rivalAt(r.position, r.active);
        const std::int32_t before = golden();
        harvester().OvertakeRival(*rival);
        // Longer than the half second after which a swap reaches the rival, so a late change of
        // its position would show too.
        run(40);
        EXPECT_EQ(golden(), before) << r.what;
        EXPECT_EQ(harvester().myPositionRace, 50) << r.what;
        EXPECT_EQ(rival->myPositionRace, r.position) << r.what;
        EXPECT_FLOAT_EQ(harvester().goldenIncrease, 1.1f) << r.what;
        EXPECT_FALSE(gain->isPlaying()) << r.what;
    }
}

TEST_F(Overtaking, TheRivalsBodyEnteringTheHarvestersTriggerOvertakesIt) {
    race();
    harvester().myPositionRace = 10;
    AIMovement* ahead = rivalAt(9);
    AIMovement* behind = rivalAt(11);
    harvester().onTriggerEnter(*behind->machineBodyCollider.get());
    EXPECT_EQ(harvester().myPositionRace, 10);
    EXPECT_EQ(golden(), 0);
    harvester().onTriggerEnter(*ahead->machineBodyCollider.get());
    EXPECT_EQ(harvester().myPositionRace, 9);
    EXPECT_EQ(golden(), 55);
    // After the win nothing more is overtaken.
    harvester().Finish = true;
    // Place 5 is ahead of 9, so only the finished race keeps this contact from counting.
    harvester().onTriggerEnter(*rivalAt(5)->machineBodyCollider.get());
    EXPECT_EQ(harvester().myPositionRace, 9);
}

TEST_F(Overtaking, NoGoldenEffectWithoutOne) {
    race();
    harvester().gainGolden = Handle<FeedbackPlayer>();
    harvester().OvertakeRival(*rivalAt(3));
    EXPECT_EQ(goldenLabel->text(), "");
    EXPECT_EQ(golden(), 55);
}

}  // namespace
}  // namespace fr::test
