// What the harvester earns while it harvests, the rising-money labels, and what its trigger
// does with the end line and the crop plants.

#include <gtest/gtest.h>

#include <climits>

#include "core/money_format.hpp"
#include "core/stored_keys.hpp"
#include "fields/harvest_new.hpp"
#include "platform/physics/components/box_collider.hpp"
#include "platform/services/culture.hpp"
#include "race/race_fixture.hpp"

namespace fr::test {
namespace {

// From level 0 on the factor is 2^(2 × level + 2): 4, 16, 64, up to 2^30 at level 14. Level 15
// would need bit 32, which a 32-bit integer does not have, so it gives 0, and negative levels give
// 1.
TEST(HarvestFigures, LoaderFactorIsTheShiftedBitAtEveryLevel) {
    struct Row {
        std::int32_t level, factor;
    };
    const Row rows[] = {
        {INT_MIN, 1},  {-5, 1},       {-1, 1}, {0, 4},  {1, 16},   {2, 64},      {10, 4194304},
        {13, 1 << 28}, {14, 1 << 30}, {15, 0}, {16, 0}, {1000, 0}, {INT_MAX, 0},
    };
    for (Row r : rows) EXPECT_EQ(HarvesterMovement::loaderFactor(r.level), r.factor) << r.level;
}

// The interval depends on (cur + min) / max, with the sum held at max. It is 0.3 up to a share of
// 0.6, falls evenly to 0.1 at 0.8 and stays there: 8 + 6 = 14 of 20 is 0.7, which gives 0.2.
TEST(HarvestFigures, IntervalFollowsTheSpeed) {
    struct Row {
        float cur, min, max, interval;
    };
    const Row rows[] = {
        {6, 6, 20, 0.3f},                      // 0.6 × maxSpeed
        {8, 6, 20, 0.2f},                      // the boost on top of 6
        {7, 6, 20, 0.25f}, {10, 6, 20, 0.1f},  // 0.8 × maxSpeed
        {1, 1, 20, 0.3f},  {30, 6, 20, 0.1f},  // the sum is capped at maxSpeed
    };
    for (Row r : rows) EXPECT_NEAR(HarvesterMovement::harvestInterval(r.cur, r.min, r.max), r.interval, 1e-6f) << r.cur;
}

// The payment adds a quarter of the loader factor to earned × (income + 1), while the label
// multiplies by it. For 50, income 2 and level 2 that is 150 + 16 = 166 against 150 × 16 = 2400.
TEST(HarvestFigures, PaymentsLabelsAndEstimate) {
    struct Row {
        std::int32_t earned, income, level, payment;
        std::int64_t label;
    };
    const Row rows[] = {
        {50, 0, 0, 51, 50},
        {50, 0, 1, 54, 200},
        {50, 2, 2, 166, 2400},
        {50, 10, 10, 50 * 11 + 1048576, 576716800},  // past 2^31 as a 32-bit product
        {50, 15, 10, 50 * 16 + 1048576, 838860800},
        {50, 3, 15, 200, 0},                     // from level 15 on the factor is 0
        {INT_MAX, 15, 0, INT_MAX, 34359738352},  // saturated payment, exact label
    };
    for (Row r : rows) {
        EXPECT_EQ(HarvesterMovement::harvestPayment(r.earned, r.income, r.level), r.payment) << r.level;
        EXPECT_EQ(HarvesterMovement::riseLabelFigure(r.earned, r.income, r.level), r.label) << r.level;
    }
    // 54 × 1000 × (12 / 20 + 1) = 86400. The speeds' sum is not capped here as it is for the
    // interval: 14 + 14 = 28 of 20 gives the factor 2.4 below.
    EXPECT_FLOAT_EQ(HarvesterMovement::estimateInKM(54, 6, 6, 20), 54000.0f * 1.6f);
    EXPECT_EQ(HarvesterMovement::estimateInKM(54, 6, 6, 20), 54 * 1000 * (12.0f / 20 + 1));  // unchanged
    // Late in the game the estimate passes 2^31 and stays a float.
    const float late = HarvesterMovement::estimateInKM(4000000, 14, 14, 20);
    EXPECT_FLOAT_EQ(late, 4e9f * 2.4f);
    Engine engine;  // the texts are in its culture
    engine.setCulture(*findCulture("en-US"));
    // The fraction is cut off, not rounded, so 86400.7 reads as 86.400 with the culture's dot
    // between the thousands.
    EXPECT_EQ(HarvesterMovement::estimateText(86400.7f), "$86.400/Km");
    EXPECT_EQ(HarvesterMovement::estimateText(late), moneyText(truncFloat(late)) + "/Km");
    EXPECT_EQ(HarvesterMovement::estimateText(late), "$9.6000B/Km");
}

// Starts a race with a stored train and sets the harvest going by hand, without a plant contact,
// so that payments come from the timer alone.
struct Harvesting : RaceScene {
    void startHarvesting(std::vector<int> levels) {
        keys::write(store(), keys::harvestLoadersCount, static_cast<std::int32_t>(levels.size()));
        for (std::size_t i = 0; i < levels.size(); ++i)
            keys::write(store(), keys::harvestLoaderLevel_, static_cast<std::int64_t>(i), levels[i]);
        // One platform per loader count, so the list must hold at least one level or the index
        // would be −1.
        keys::write(store(), keys::harvestPlatformIndex, static_cast<std::int32_t>(levels.size()) - 1);
        build();
        run();
        harvester().isHarvesting = true;
        // Cleared after the start so that tests can compare the balance with the payments alone.
        wallet->Money = 0;
    }
    // Steps of 0.02 s, unlike the frames of run(), so that the number of steps to a payment can be
    // worked out from the interval.
    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.frame(0.02);
    }
};

TEST_F(Harvesting, PaysTheTrainEveryIntervalAndAPayingStepAddsNoTime) {
    startHarvesting({0, 1});
    HarvesterMovement& h = harvester();
    h.minSpeed = 6;
    h.curSpeed = 6;
    // The timer starts empty; any time left from the start of the race would bring the first
    // payment forward.
    h.time = 0;
    // 0.3 s: fifteen steps of 0.02 count the time, the sixteenth pays.
    std::vector<int> paidAt;
    float before = wallet->Money;
    for (int s = 1; s <= 48; ++s) {
        step();
        if (wallet->Money != before) paidAt.push_back(s);
        before = wallet->Money;
    }
    ASSERT_EQ(paidAt, (std::vector<int>{16, 32, 48}));
    // Each payment covers both loaders: 50 + 1 = 51 for level 0 and 50 + 4 = 54 for level 1, so
    // three payments make 315.
    EXPECT_EQ(wallet->Money, 3 * (51 + 54));
    // The estimate is built on 54, the payment of the level 1 loader, not on the 105 of the whole
    // train.
    EXPECT_FLOAT_EQ(h.estimatedGainInKM, 54000.0f * (12.0f / 20 + 1));
    // The boost holds the speed at 8: 0.2 s. In floats ten steps of 0.02 sum to 0.19999997,
    // just short of the interval 0.19999999, so the payment comes at the twelfth step.
    h.increaseSpeed = true;
    h.minSpeed = 6;
    step(10);  // up to 8 and one payment on the way
    // Reset once the speed has settled, since the ten steps before it leave part of an interval on
    // the timer.
    h.time = 0;
    paidAt.clear();
    before = wallet->Money;
    EXPECT_NEAR(HarvesterMovement::harvestInterval(h.curSpeed, h.minSpeed, h.maxSpeed), 0.2f, 1e-6f);
    for (int s = 1; s <= 24; ++s) {
        step();
        if (wallet->Money != before) paidAt.push_back(s);
        before = wallet->Money;
    }
    // Eleven steps count time and the twelfth pays without adding any, so the next payment is
    // again twelve steps later.
    EXPECT_EQ(paidAt, (std::vector<int>{12, 24}));
}

TEST_F(Harvesting, EstimateLabelAndNothingAfterTheFinish) {
    startHarvesting({0, 1});
    HarvesterMovement& h = harvester();
    Label* label = engine.createObject("Estimate")->addComponent<Label>();
    h.labelEstimatedMoneyInKM = label;
    // One second is longer than the longest interval of 0.3 s, so the next step pays whatever the
    // speed.
    h.time = 1;  // pays at the next step
    step();
    EXPECT_EQ(label->text(), HarvesterMovement::estimateText(h.estimatedGainInKM));
    EXPECT_EQ(wallet->Money, 105);
    h.Finish = true;
    h.time = 1;
    // Twenty steps are 0.4 s, also longer than an interval, and still nothing may be paid after
    // the finish.
    step(20);
    EXPECT_EQ(wallet->Money, 105);
}

TEST_F(Harvesting, RisingMoneyLabelsForTheLoadersThatExist) {
    startHarvesting({0, 2});
    HarvesterMovement& h = harvester();
    h.currentIncome = 2;
    // The platform now has more effects than the train has loaders, so a loop over the effects
    // must check that a loader exists before it reads a level.
    h.platformIndex = 3;  // four effects for a train of two
    std::vector<Label*> labels;
    for (const auto& rise : h.platforms[3].moneyRise) {
        SceneObject* holder = engine.createObject("label", &rise->object());
        labels.push_back(holder->addComponent<Label>());
    }
    run(61);                                // the sequence's next pass
    EXPECT_EQ(labels[0]->text(), "$150");   // 50 × 3 × 4^0
    EXPECT_EQ(labels[1]->text(), "$2400");  // 50 × 3 × 4^2
    EXPECT_EQ(labels[2]->text(), "");       // no loader: skipped
    EXPECT_EQ(labels[3]->text(), "");
    // Not harvesting: every effect of the header is stopped.
    h.platforms[3].moneyRise[2]->play();
    h.isHarvesting = false;
    run(61);
    EXPECT_FALSE(h.platforms[3].moneyRise[2]->isPlaying());
}

// Adds a field whose pivot can be pushed on, and tagged trigger objects to hand to the harvester
// as contacts.
struct EndLine : Harvesting {
    HarvestNew* grid = nullptr;
    SceneObject* pivot = nullptr;
    // Needs the driver, so it is called after build(); the tests that leave the field out never
    // reach the step that moves it.
    void withField() {
        SceneObject* field = engine.createObject("Field");
        grid = field->addComponent<HarvestNew>();
        pivot = engine.createObject("Pivot", field);
        pivot->setPosition(Vec3(0, 0, 500));
        grid->culturePivot = pivot;
        grid->cultureLine = engine.createObject("Line", pivot);
        driver->createCulture = grid;
    }
    SceneObject* line(const std::string& tag) {
        SceneObject* o = engine.createObject("Thing");
        o->setTag(tag);
        o->addComponent<BoxCollider>()->isTrigger = true;
        return o;
    }
    Collider& colliderOf(SceneObject* o) { return *o->getComponent<BoxCollider>(); }
};

TEST_F(EndLine, NotLeadingPushesTheFieldOnAndStopsTheStartEffects) {
    build();
    withField();
    run();
    HarvesterMovement& h = harvester();
    // Any position but 1 means the race is not won yet, so the end line moves on with the field.
    h.myPositionRace = 2;
    auto* startEffect = engine.createObject("Start", &h.loaders[0]->object())->addComponent<FeedbackPlayer>();
    h.loaders[0]->feedbackStart = startEffect;
    startEffect->play();
    // Read right before the contact, so the difference of 45 comes from the contact and not from
    // the start of the race.
    const float z = pivot->position().z;
    h.onTriggerEnter(colliderOf(line("EndLine")));
    EXPECT_FLOAT_EQ(pivot->position().z, z + 45);
    EXPECT_FALSE(h.Finish);
    EXPECT_FALSE(startEffect->isPlaying());
}

TEST_F(EndLine, LeadingWinsAndClearsTheRace) {
    startHarvesting({0, 0});
    HarvesterMovement& h = harvester();
    // Two stored values of the running race are set first, to show that the win removes the level
    // and puts the position back to 100.
    keys::write(store(), keys::LastRandomLevel, 3);
    keys::write(store(), keys::harvestPosRnd, 4);
    h.myPositionRace = 1;
    // Both speeds start above zero so that the win is seen to stop the harvester.
    h.curSpeed = h.minSpeed = 6;
    h.trails[3]->emitting = true;
    h.onTriggerEnter(colliderOf(line("EndLine")));
    EXPECT_TRUE(h.Finish);
    EXPECT_FALSE(h.isHarvesting);
    EXPECT_EQ(h.curSpeed, 0);
    EXPECT_EQ(h.minSpeed, 0);
    EXPECT_FALSE(keys::has(store(), keys::LastRandomLevel));
    EXPECT_EQ(keys::read(store(), keys::harvestPosRnd), 100);
    EXPECT_TRUE(h.trails[3]->emitting);  // the trails stay on
    // Finished: later contacts change nothing.
    SceneObject* plant = line("Maize");
    // The rotation is kept to show that a plant touched after the win is not cut.
    const Quat upright = plant->rotation();
    h.onTriggerEnter(colliderOf(plant));
    EXPECT_EQ(plant->rotation(), upright);
}

TEST_F(EndLine, ATouchedPlantLiesCut) {
    build();
    run();
    SceneObject* plant = line("Maize");
    harvester().onTriggerEnter(colliderOf(plant));
    const Quat cut = eulerToQuat(Vec3(324, 106, 68));
    // A dot product near 1 means the same rotation. The opposite quaternion would describe it too
    // but give −1, so the sign is checked as well.
    EXPECT_NEAR(dot(plant->rotation(), cut), 1.0f, 1e-5f);
}

// While harvesting, the header crop with the platform's index is shown and the other two are
// hidden; when not harvesting, none is shown. Its animation runs at the harvester's speed for 6
// and 2, but at 1.5 for 1.8.
TEST_F(EndLine, HeaderCropAnimationsFollowThePlatformAndTheSpeed) {
    build();
    run();
    HarvesterMovement& h = harvester();
    std::vector<Animator*> header, inside;
    for (int i = 0; i < 3; ++i) {
        header.push_back(engine.createObject("Header")->addComponent<Animator>());
        inside.push_back(engine.createObject("Inside")->addComponent<Animator>());
        h.cultureHarvest.push_back(header.back());
        h.cultureHarvester.push_back(inside.back());
    }
    struct Row {
        bool harvesting;
        int platform;
        float speed;
        int headerShown;
        float headerSpeed;
        bool insideShown;
    };
    const Row rows[] = {
        {false, 1, 6, -1, 0, false},
        {true, 1, 6, 1, 6, false},  // platform 1: the crop inside the harvester is hidden
        {true, 0, 1.8f, 0, 1.5f, true},
        {true, 2, 2, 2, 2, false},
    };
    for (Row r : rows) {
        for (Animator* a : inside) a->object().setActive(false);
        // The first inside crop is switched on before each row, so a hidden one has been hidden by
        // the calls below and is not left over from the row before.
        inside[0]->object().setActive(true);
        h.isHarvesting = r.harvesting;
        h.playingCultureAnimator = true;
        h.platformIndex = r.platform;
        h.curSpeed = r.speed;
        h.SetCultureHarvestAnim();
        h.CheckHarvestCultureDestroyAnimator();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(header[i]->object().activeSelf(), i == r.headerShown) << r.platform << " " << i;
        // The row without a shown header has index −1, which must not be used to index the list.
        if (r.headerShown >= 0) {
            EXPECT_FLOAT_EQ(header[r.headerShown]->speed, r.headerSpeed);
        }
        EXPECT_EQ(inside[0]->object().activeSelf(), r.insideShown) << r.platform;
    }
}

}  // namespace
}  // namespace fr::test
