#include "race/harvester_movement.hpp"

#include <gtest/gtest.h>

#include "fields/harvest_new.hpp"
#include "race/race_fixture.hpp"
#include "rivals/ai_manager.hpp"

namespace fr::test {
namespace {

struct Driving : ::testing::Test {
    Engine engine;
    HarvesterMovement* h = nullptr;
    Driving() {
        engine.log().setEcho(nullptr);
        h = engine.createObject("Harvester")->addComponent<HarvesterMovement>();
    }
    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.frame(0.02);  // one fixed step a frame
    }
};

TEST_F(Driving, SpeedModelInFixedStepsWithAndWithoutTheBoost) {
    h->minSpeed = 6;
    h->curSpeed = 6;
    h->increaseSpeed = true;
    // Rises 0.4 a step until it is at least minSpeed + 2, then holds.
    const float rising[] = {6.4f, 6.8f, 7.2f, 7.6f, 8.0f, 8.0f, 8.0f};
    // 8.0 is 6 + 2, reached after five rises; the next two steps show that it holds.
    for (float expected : rising) {
        step();
        EXPECT_NEAR(h->curSpeed, expected, 1e-4f);
    }
    // The boost ends: falls 0.3 a step and is held at minSpeed.
    h->increaseSpeed = false;
    // From 6.2 a full step would give 5.9, so the lower bound makes it 6.0.
    const float falling[] = {7.7f, 7.4f, 7.1f, 6.8f, 6.5f, 6.2f, 6.0f, 6.0f};
    for (float expected : falling) {
        step();
        EXPECT_NEAR(h->curSpeed, expected, 1e-4f);
    }
}

TEST_F(Driving, MovesAlongItsForwardAxisWithThePreviousStepsSpeed) {
    h->minSpeed = 6;
    h->curSpeed = 10;
    step();
    // The move uses 10 (the speed before this step's update), then the speed falls to 9.7.
    EXPECT_NEAR(h->object().position().z, 0.2f, 1e-6f);
    EXPECT_NEAR(h->curSpeed, 9.7f, 1e-4f);
}

TEST_F(Driving, SpeedStepAboveMaxSpeedWinsOverTheUpperBound) {
    h->minSpeed = 25;  // crossed bounds: 25 … 20
    h->curSpeed = 3;
    step();
    EXPECT_EQ(h->curSpeed, 25);
    h->increaseSpeed = true;  // the boost's rise is capped by maxSpeed
    // 25 is below minSpeed + 2 = 27, so the boost still adds 0.4, and the cap turns 25.4 into 20.
    step();
    EXPECT_EQ(h->curSpeed, 20);
    h->increaseSpeed = false;
    // Without the boost 20 falls to 19.7 and is then lifted to minSpeed.
    step();
    EXPECT_EQ(h->curSpeed, 25);
}

TEST_F(Driving, BuyingSpeedStepsAndTheRivalSpeedRule) {
    h->speedUps = {SpeedUp{6}, SpeedUp{7}, SpeedUp{8}, SpeedUp{9}};
    h->BuySpeed();
    EXPECT_EQ(h->speedUpIndex, 1);
    EXPECT_EQ(h->minSpeed, 7);
    // Set directly, so minSpeed stays at 7 and shows that the refused purchase changes nothing.
    h->speedUpIndex = 3;
    h->BuySpeed();  // the last step: nothing
    EXPECT_EQ(h->speedUpIndex, 3);
    EXPECT_EQ(h->minSpeed, 7);
    struct Row {
        float speed, rivals;
    };
    // Above 4 the rivals get 0.5 less than the speed passed in, so 4.1 gives 3.6; at 4 and at 2
    // they get 2.
    for (Row r : {Row{4, 2}, Row{4.1f, 3.6f}, Row{5, 4.5f}, Row{2, 2}, Row{12, 11.5f}})
        EXPECT_FLOAT_EQ(HarvesterMovement::rivalSpeedAfterPurchase(r.speed), r.rivals) << r.speed;
    // Also 0.5 less, but with 1.5 as the least value: 1.8 would give 1.3 and is raised.
    for (Row r : {Row{1.8f, 1.5f}, Row{2, 1.5f}, Row{10, 9.5f}})
        EXPECT_FLOAT_EQ(HarvesterMovement::cropAnimationSpeed(r.speed), r.rivals) << r.speed;
}

TEST_F(Driving, TrailsOfEachPlatform) {
    for (int i = 0; i < 9; ++i) h->trails.push_back(engine.createObject("Trail")->addComponent<TrailRenderer>());
    h->isHarvesting = true;
    // Row p is the pattern for platform p: p + 1 trails around the middle for 0 to 8, and none for
    // 9, which is past the last platform.
    const char* table[] = {"....#....", "...##....", "...###...", "..####...", "..#####..",
                           ".######..", ".#######.", "########.", "#########", "........."};
    for (int p = 0; p <= 9; ++p) {
        h->platformIndex = p;
        h->SetTrailsRenderers();
        std::string lit;
        for (const auto& t : h->trails) lit += t->emitting ? '#' : '.';
        EXPECT_EQ(lit, table[p]) << "platform " << p;
    }
    h->platformIndex = 8;
    h->SetTrailsRenderers();
    // Platform 8 lit all nine, and platform 0 would darken the first, so a lit first trail shows
    // that the call did nothing.
    h->isHarvesting = false;
    h->platformIndex = 0;
    h->SetTrailsRenderers();  // not harvesting: left as they are
    EXPECT_TRUE(h->trails[0]->emitting);
}

TEST_F(Driving, CropAnimationListsShorterThanThePlatformsAreIgnored) {
    auto* only = engine.createObject("Crop")->addComponent<Animator>();
    step();                      // the scene start fills the lists from the level's roots (none here)
    h->cultureHarvest = {only};  // one entry, platform 3
    h->platformIndex = 3;
    h->minSpeed = 6;
    h->curSpeed = 9;
    step();
    EXPECT_EQ(only->speed, 1);
    h->speedUps = {SpeedUp{6}, SpeedUp{7}};
    h->BuySpeed();
    h->platformIndex = 0;
    step();
    EXPECT_NEAR(only->speed, h->curSpeed - 0.5f, 1e-6f);  // only platform 0 reaches the one entry
}

TEST_F(Driving, ReelTurnsWithIncomeAndTheFillIndicatorOnlyRises) {
    SceneObject* reel = engine.createObject("Reel");
    h->rotatives = reel;
    h->isHarvesting = true;
    h->currentIncome = 2;
    h->speedRotative = 5;
    // Zero speed keeps the harvester still, leaving income and speedRotative to turn the reel.
    h->curSpeed = h->minSpeed = 0;
    auto* slider = engine.createObject("Progress")->addComponent<Slider>();
    slider->maxValue = 100;
    slider->setValue(1);  // target 0.01
    h->fillMap = slider;
    SceneObject* plane = engine.createObject("Fill");
    plane->setLocalScale(Vec3(1, 0, 1));
    h->fillPlane = plane;
    step(50);  // one second
    EXPECT_NEAR(reel->localEulerAngles().x, 35, 0.01f);
    EXPECT_NEAR(plane->localScale().y, 0.01f, 1e-6f);  // 0.01 a step: reaches the target and stops
    slider->setValue(0);
    step(5);
    EXPECT_NEAR(plane->localScale().y, 0.01f, 1e-6f);  // never falls
}

TEST_F(Driving, PositionLabelsAndThePerLevelLookOfTheActiveScene) {
    auto* hud = engine.createObject("Hud")->addComponent<Label>();
    h->labelPositionHUD = hud;
    h->myPositionRace = 3;
    h->SetPositionRND();
    // The suffix is fixed, so 3 reads "3th".
    EXPECT_EQ(hud->text(), "3th");

    SceneObject* crops = engine.createObject("Crops");
    // Inactive at first, as is the dust, so the step has to switch on the entries of level 0.
    crops->setActive(false);
    auto* first = engine.createObject("A", crops)->addComponent<Animator>();
    auto* second = engine.createObject("B", crops)->addComponent<Animator>();
    SceneObject* dust = engine.createObject("Dust");
    dust->setActive(false);
    SceneObject* plane = engine.createObject("Fill");
    auto* grain = engine.createObject("Grain", plane)->addComponent<MeshRenderer>();
    h->fillPlane = plane;
    h->cultureHarvestRootCulture = {crops};
    h->particles = {dust};
    h->colorsFillplane = {Color(0.9f, 0.8f, 0.1f, 1)};
    h->curLevel = 0;  // a level past the lists' ends (cultureHarvesterRootCulture) keeps its look
    h->myPositionRace = 12;
    // The first step starts the component, which refreshes the label without another
    // SetPositionRND call here and applies entry 0 of each per-level list.
    step();
    EXPECT_EQ(hud->text(), "12th");
    EXPECT_TRUE(crops->activeSelf());
    EXPECT_TRUE(dust->activeSelf());
    EXPECT_EQ(h->cultureHarvest.size(), 2u);
    EXPECT_EQ(h->cultureHarvest[0].get(), first);
    EXPECT_EQ(h->cultureHarvest[1].get(), second);
    EXPECT_TRUE(h->cultureHarvester.empty());
    EXPECT_EQ(grain->getColor("_BaseColor"), Color(0.9f, 0.8f, 0.1f, 1));
}

}  // namespace
}  // namespace fr::test

namespace fr::test {
namespace {

// The end marker sequence: every half second, 3 × forwardOffset ahead of the harvester while
// it is behind, at the crop grid's pivot while it leads; it stops at the check that finds
// the finish.
TEST_F(Driving, TheEndMarkerKeepsAheadUntilTheFinish) {
    SceneObject* end = engine.createObject("EndMarker");
    end->setPosition(Vec3(5, 0, 240));
    h->posEnd = end;
    engine.createObject("AIManager")->addComponent<AIManager>()->forwardOffset = 20;
    SceneObject* pivot = engine.createObject("CulturePivot");
    pivot->setPosition(Vec3(0, 0, 150));
    auto* grid = engine.createObject("Field")->addComponent<HarvestNew>();
    step();
    grid->culturePivot = pivot;
    h->createCulture = grid;
    h->object().setPosition(Vec3(1, 0, 10));
    h->myPositionRace = 3;
    h->startCheckCurrentEndPosLap();
    step(20);  // 0.4 s: not yet
    EXPECT_EQ(end->position(), Vec3(5, 0, 240));
    step(6);
    const float z = h->object().position().z;
    EXPECT_NEAR(end->position().z, z + 60, 0.5f);
    EXPECT_EQ(end->position().x, 0);
    h->myPositionRace = 1;
    step(25);
    EXPECT_EQ(end->position(), Vec3(0, 0, 150));
    h->Finish = true;
    end->setPosition(Vec3(0, 0, 999));
    h->myPositionRace = 4;
    step(60);
    EXPECT_EQ(end->position(), Vec3(0, 0, 999));
}

}  // namespace
}  // namespace fr::test
