/*
 * Plays the arena's purchases frame by frame without a scene file: a ground area that draws its
 * price point by point from a player standing on it, a pop-up panel that takes a whole price at
 * one button call, and tokens that fly to the player and pay him. The fixtures build each area
 * inactive, fill in its fields and then activate it. A test gives the player Points before the
 * first frame, steps the world, and reads the result from currentPoints, the component's fields,
 * the log lines and the count of hook firings.
 */
#include "arena/buy_areas.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "arena/collectables.hpp"
#include "fixtures/arena_world.hpp"
#include "platform/physics/components/sphere_collider.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr::test {
namespace {

template <class T>
std::vector<std::string> setupFaults(const T& c) {
    // Runs the checks registered with the type directly on the component, so a test can change a
    // field and ask again without loading a scene. An empty result means that no check objected.
    std::vector<std::string> faults;
    for (const auto& check : T::staticType().checks) check(c, faults);
    return faults;
}

long logged(Engine& engine, std::string_view line) {
    const auto& lines = engine.log().recent();
    // Compares whole lines, so "comprou 1" does not count a line "comprou 12".
    return std::count(lines.begin(), lines.end(), line);
}

// A ground area under the player (a trigger 4 × 1 × 4) with its price label and bar, and a
// token template to throw.
struct GroundAreaTest : ::testing::Test {
    ArenaWorld w;
    GroundBuyArea* area = nullptr;
    Label* priceText = nullptr;
    Slider* bar = nullptr;

    explicit GroundAreaTest(Vec3 areaAt = Vec3(0)) {
        SceneObject* a = w.engine.createObject("Area");
        a->setActive(false);
        a->setPosition(areaAt);
        auto* trigger = a->addComponent<BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = Vec3(4, 1, 4);
        area = a->addComponent<GroundBuyArea>();
        area->price = 3;
        // At 60 frames a second this wait is 12 frames, and the 0.1 s below is 6.
        area->timetostart = 0.2f;
        area->timetothrow = 0.1f;
        priceText = w.engine.createObject("Price", a)->addComponent<Label>();
        bar = w.engine.createObject("Bar", a)->addComponent<Slider>();
        area->myPrice = priceText;
        area->myProgressbar = bar;
        SceneObject* token = w.engine.createTemplate("Token");
        // Without gravity a thrown token does not drop away on its own.
        token->addComponent<Rigidbody>()->setUseGravity(false);
        token->addComponent<SphereCollider>()->isTrigger = true;
        auto* c = token->addComponent<Collectable>();
        c->value = 1;
        c->speed = 250;
        area->pointPrefab = token;
        a->setActive(true);
    }
};

TEST_F(GroundAreaTest, APriceOfThreeTakesThreeOfFivePointsThenStartsOverAndStopsAtTwo) {
    w.stat->Points = 5;
    w.frames(1);
    EXPECT_EQ(priceText->text(), "3");
    EXPECT_FLOAT_EQ(bar->value(), 0) << "full price: an empty bar";
    // Holds each new value of the points once. A token that paid the player back would show up as
    // a step upwards.
    std::vector<float> seen{w.stat->currentPoints};
    // The price starts over after a sale, so the value at the end cannot show that it reached 0;
    // the lowest value seen on the way does.
    float lowestPrice = area->currentprice;
    for (int i = 0; i < 3 * 60; ++i) {
        w.frames(1);
        if (w.stat->currentPoints != seen.back()) seen.push_back(w.stat->currentPoints);
        if (area->currentprice < lowestPrice) lowestPrice = area->currentprice;
        // This check runs just in frames that end with nothing left to pay. The assertion on
        // lowestPrice below makes sure there was at least one.
        if (area->currentprice == 0) {
            EXPECT_FLOAT_EQ(bar->value(), 1) << "nothing left: a full bar";
        }
    }
    EXPECT_EQ(seen, (std::vector<float>{5, 4, 3, 2})) << "one point at a time, the thrown tokens add nothing";
    EXPECT_EQ(lowestPrice, 0);
    EXPECT_EQ(firings(w.engine, "onBuyFeel"), 1);
    EXPECT_EQ(firings(w.engine, "onEachPayFeel"), 3);
    EXPECT_EQ(logged(w.engine, "comprado"), 1);
    EXPECT_EQ(priceText->text(), "3") << "the price starts over";
    EXPECT_FLOAT_EQ(area->currentprice, 3) << "2 points do not pay a price of 3";
}

TEST_F(GroundAreaTest, LeavingHalfPaidKeepsTheRestAndComingBackWaitsAgain) {
    w.stat->Points = 10;
    area->price = 6;
    // The price was changed after the area was activated, so a frame has to pass before
    // currentprice can be relied on. The loop then stops at 4: two of the 6 are paid, and 8 of the
    // 10 points remain. Its limit of 5 s ends the test if nothing is ever paid.
    w.frames(1);
    while (area->currentprice > 4 && w.engine.time().time < 5) w.frames(1);
    w.player->setPosition(Vec3(20, 0, 0));
    w.frames(30);
    EXPECT_FLOAT_EQ(area->currentprice, 4);
    // Leaving sets the waiting time back to 0, so the player has to stand through the full 0.2 s
    // again; the 6 frames after the return are half of that.
    EXPECT_EQ(area->timerstarts, 0);
    w.player->setPosition(Vec3(0));
    w.frames(6);  // 0.1 s: still waiting
    EXPECT_FLOAT_EQ(area->currentprice, 4);
    EXPECT_FLOAT_EQ(w.stat->currentPoints, 8);
}

TEST_F(GroundAreaTest, APriceOfZeroOrLessIsRefusedAtSetUpAndNeverSells) {
    for (float bad : {0.0f, -2.0f}) {
        area->price = bad;
        EXPECT_FALSE(setupFaults(*area).empty()) << bad;
    }
    // A valid price clears the faults, which shows that the price alone caused them.
    area->price = 3;
    EXPECT_TRUE(setupFaults(*area).empty());
    area->price = 0;
    w.stat->Points = 5;
    w.frames(2 * 60);
    EXPECT_EQ(firings(w.engine, "onBuyFeel"), 0);
    EXPECT_FLOAT_EQ(w.stat->currentPoints, 5);
    // A fill taken as a share of the price would be 0 / 0 here, and NaN compares unequal to 0, so
    // this would catch it.
    EXPECT_FLOAT_EQ(bar->value(), 0) << "no NaN fill";
}

struct PopUpTest : ::testing::Test {
    ArenaWorld w;
    PopUpBuyArea* popup = nullptr;
    SceneObject* panel = nullptr;
    std::vector<Label*> labels;

    PopUpTest() {
        SceneObject* a = w.engine.createObject("PopUp");
        a->setActive(false);
        // Away from the origin, so that the player starts outside and the panel starts closed.
        a->setPosition(Vec3(10, 0, 0));
        auto* trigger = a->addComponent<BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = Vec3(3, 1, 3);
        popup = a->addComponent<PopUpBuyArea>();
        panel = w.engine.createObject("Panel");
        panel->setActive(false);
        popup->entireUI = panel;
        // With the 6 points of the first test just the first entry can be paid.
        popup->prices = {5, 8, 12};
        popup->onBuyFeels.resize(3);
        for (int i = 0; i < 3; ++i) {
            labels.push_back(w.engine.createObject("Price", panel)->addComponent<Label>());
            popup->priceTexts.push_back(labels.back());
        }
        PopUpBuyArea::staticType().bindHooks(popup, *popup);  // the hooks made after the attach
        a->setActive(true);
    }
};

TEST_F(PopUpTest, ThePanelOpensInTheAreaAndPurchasesTakePointsDirectly) {
    w.stat->Points = 6;
    w.frames(1);
    EXPECT_FALSE(panel->activeSelf());
    w.player->setPosition(Vec3(10, 0, 0));
    w.frames(2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(labels[2]->text(), "12");
    // Opening the panel may have left entries of its own. Clearing both records makes the
    // emptiness checks below speak of Button1 alone.
    w.engine.trace().clear();
    w.engine.log().clear();
    popup->Button1();
    EXPECT_FLOAT_EQ(w.stat->currentPoints, 6) << "too few points: nothing";
    EXPECT_TRUE(w.engine.trace().events().empty()) << "no hook";
    EXPECT_TRUE(w.engine.log().recent().empty()) << "and nothing written";
    popup->Button0();
    EXPECT_FLOAT_EQ(w.stat->currentPoints, 1);
    EXPECT_EQ(logged(w.engine, "comprou 1"), 1);
    EXPECT_EQ(firings(w.engine, "onBuyFeels"), 1);
    EXPECT_EQ(firings(w.engine, "removePointsFeel"), 0) << "no points hooks";
    // 6 points less 5 leave 1, too few for a second purchase at 5. The log holds one "acabou o
    // dinheiro" by then, though the refused Button1 wrote nothing.
    popup->Button0();
    EXPECT_EQ(logged(w.engine, "acabou o dinheiro"), 1);
    // The player is still inside the area when the panel is closed by hand; walking out afterwards
    // must not open it again.
    popup->CloseButton();
    EXPECT_FALSE(panel->activeSelf());
    w.player->setPosition(Vec3(0));
    w.frames(2);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PopUpTest, ThreePurchasesAreCheckedAtSetUp) {
    // The fixture as built has three prices, so it passes; taking one away is what brings the
    // fault.
    EXPECT_TRUE(setupFaults(*popup).empty());
    popup->prices.pop_back();
    EXPECT_FALSE(setupFaults(*popup).empty());
    popup->Button2();  // a missing entry buys nothing
    EXPECT_EQ(firings(w.engine, "onBuyFeels"), 0);
}

TEST(CollectableTest, ATouchedTokenFliesToThePlayerAndPaysOnce) {
    ArenaWorld w;
    SceneObject* spawnerObject = w.engine.createObject("Spawner");
    spawnerObject->setPosition(Vec3(0, 0, 3));
    SceneObject* token = w.engine.createTemplate("Token");
    token->addComponent<Rigidbody>()->setUseGravity(false);
    auto* sphere = token->addComponent<SphereCollider>();
    sphere->isTrigger = true;
    auto* c = token->addComponent<Collectable>();
    c->value = 2;
    c->speed = 250;
    c->myCollider = sphere;
    c->timeBeforeSelfDestruct = 0.5f;
    auto* spawner = spawnerObject->addComponent<CollectableSpawner>();
    spawner->toSpawn = token;
    spawner->timeToRespawn = 1;
    // 61 frames are just over the 1 s of timeToRespawn, enough for one token and well short of a
    // second.
    w.frames(61);
    std::vector<Collectable*> tokens = w.engine.findComponents<Collectable>();
    ASSERT_EQ(tokens.size(), 1u) << "one token after a second";
    EXPECT_EQ(tokens[0]->object().position(), Vec3(0, 1, 3));
    // No further token may appear, or its payment would be mixed up with that of the first.
    spawner->setEnabled(false);
    // Walks the player along +z towards the token at z = 3 until it starts to follow him, for 5 s
    // at most. The stick is then released, so the token has to cover the rest of the way.
    w.joystick->JoystickVec = {0, 1};
    while (!tokens[0]->tofollow && w.engine.time().time < 5) w.frames(1);
    w.joystick->JoystickVec = {0, 0};
    EXPECT_EQ(tokens[0]->tofollow.get(), w.player);
    EXPECT_EQ(firings(w.engine, "onCollectedFeel"), 1);
    while (!tokens[0]->collected() && w.engine.time().time < 5) w.frames(1);
    EXPECT_FLOAT_EQ(w.stat->currentPoints, 2);
    EXPECT_FALSE(sphere->enabled() && tokens[0]->myCollider->enabled()) << "no second touch while it flies";
    // A full second, twice timeBeforeSelfDestruct, gives a second payment time to show.
    w.frames(60);
    EXPECT_FLOAT_EQ(w.stat->currentPoints, 2) << "paid once";
}

TEST(CollectableTest, TheOffsetShrinksInItsPositivePartsOnly) {
    ArenaWorld w;
    SceneObject* target = w.engine.createObject("Far");
    // At speed 1 the token cannot cover 500 units in these few frames, so it is still on its way
    // at every check.
    target->setPosition(Vec3(0, 0, 500));
    SceneObject* o = w.engine.createObject("Token");
    auto* c = o->addComponent<Collectable>();
    c->offSet = Vec3(0, 2, -1);
    c->speed = 1;
    c->tofollow = target;
    for (int step = 1; step <= 5; ++step) {
        w.engine.frame(0.25);  // each frame passes 0.2 s: one offset step each
        // The y part loses 0.02 a step, from 1.98 after the first to 1.90 after the fifth. The
        // parts at 0 and -1 are not positive and stay as they are.
        EXPECT_NEAR(c->offSet.y, 2 - 0.02f * static_cast<float>(step), 1e-5f) << step;
        EXPECT_EQ(c->offSet.z, -1);
        EXPECT_EQ(c->offSet.x, 0);
    }
}

}  // namespace
}  // namespace fr::test
