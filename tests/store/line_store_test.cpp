/*
 * Checks how a line's customers are made, walk, stop, buy and return to the start. Customers react
 * to trigger zones by tag, so tests add "Store" and "EndLine" boxes and either move a customer
 * into them or let it walk there. The line also makes customers by itself one second in, so a
 * longer test has more of them than it created.
 */
#include "store/line_store.hpp"

#include <gtest/gtest.h>

#include "platform/physics/components/box_collider.hpp"
#include "store/store_fixture.hpp"

namespace fr::test {
namespace {

// A trigger zone tagged `tag`, a box of `size` at `at`.
SceneObject* zone(Engine& engine, const std::string& tag, Vec3 at, Vec3 size) {
    SceneObject* o = engine.createObject(tag + "Zone");
    o->setTag(tag);
    o->setPosition(at);
    auto* box = o->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return o;
}

TEST_F(StoreScene, APurchasePaysTheLinesAmountAndTheManagersAndShowsAPopUp) {
    struct Row {
        float income, gain;
        float paid;
        const char* shown;
    };
    // In these rows paid is the shown amount, plus income times gain, plus the whole part of the
    // gain. Income 2 and gain 1.5 pay 3 + 3 + 1 = 7; income 3 and gain 0.5 show 1.5 as $2 and pay
    // 2 + 1.5 + 0 = 3.5. In the last row the largest int becomes 2147483648 as a float, and the
    // extra 1 is lost in float precision.
    const Row rows[] = {{1, 1, 3, "$1"},
                        {2, 1.5f, 7, "$3"},
                        {0, 2.5f, 2, "$0"},
                        {3, 0.5f, 3.5f, "$2"},
                        // A hand-made income level past the int range: the line's product saturates.
                        {3e9f, 1, 2147483648.0f + 3e9f, "$2147483647"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shown);
        StoreWorld w;
        w.build();
        w.run(1);
        w.manager->income = r.income;
        w.manager->moneyGain = r.gain;
        w.line->CreateNewPeoples(1, false);
        People* customer = w.line->customers().back().get();
        w.run(1);
        const float before = w.manager->money;
        customer->Buy();
        EXPECT_EQ(w.manager->money - before, r.paid);
        EXPECT_EQ(w.store().getFloat("Money", 0), w.manager->money);
        EXPECT_TRUE(customer->buyed);
        SceneObject* shown = w.engine.findObject("PopUp(Clone)");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->position(), w.line->pontoDeCompra->position());
        EXPECT_EQ(shown->find("label")->getComponent<Label>()->text(), r.shown);
        w.seconds(1.4);
        EXPECT_NE(w.engine.findObject("PopUp(Clone)"), nullptr);
        w.seconds(0.2);
        EXPECT_EQ(w.engine.findObject("PopUp(Clone)"), nullptr) << "destroyed 1.5 s later";
    }
}

TEST_F(StoreScene, CustomersAreMadeOneSecondInBehindTheStartOrTheEndPoint) {
    build();
    run(1);
    EXPECT_EQ(customers(), 0);
    seconds(1);
    ASSERT_EQ(customers(), 2) << "the stored MaxPessoas default";
    for (bool isAdd : {false, true}) {
        SCOPED_TRACE(isAdd);
        StoreWorld w;
        w.build();
        w.line->pontoFinal->setEulerAngles(Vec3(0, 90, 0));  // facing +x: "behind" is −x
        w.run(1);
        w.line->CreateNewPeoples(3, isAdd);
        const SceneObject& base = *(isAdd ? w.line->pontoFinal : w.line->pontoInicial);
        const Vec3 back = isAdd ? Vec3(-1, 0, 0) : Vec3(0, 0, -1);
        for (int a = 0; a < 3; ++a) {
            // No frame runs after the call, so the customers still stand where they were made: the
            // first on the base point, the next two 1 and 2 units behind it.
            const SceneObject& c = w.line->customers()[static_cast<std::size_t>(a)]->object();
            EXPECT_LT(distance(c.position(), base.position() + back * static_cast<float>(a)), 1e-5f) << a;
            EXPECT_EQ(c.rotation(), w.line->pontoInicial->rotation());
            EXPECT_EQ(c.parent(), &w.line->object());
        }
    }
    // No templates: no customers, no fault.
    line->pessoasPrefab.clear();
    line->CreateNewPeoples(3, false);
    EXPECT_EQ(customers(), 2);
}

TEST_F(StoreScene, AnEndLineZonePutsTheCustomerBackBehindTheStartAndEmptiesItsHands) {
    build();
    run(1);
    line->maxPessoas = 2;
    line->CreateNewPeoples(1, false);
    People* c = line->customers().back().get();
    run(1);
    ASSERT_EQ(c->food().size(), 1u) << "Box_CORN only";
    c->GetFoodItem();
    EXPECT_TRUE(c->food()[0]->activeSelf());
    EXPECT_EQ(c->anim->layerWeights.at(1), 1) << "the carrying pose";
    zone(engine, "EndLine", Vec3(20, 0, 20), Vec3(1, 1, 1));
    c->object().setPosition(Vec3(20, 0, 20));
    run(2);
    EXPECT_LT(distance(c->object().position(), line->pontoInicial->position() - Vec3(0, 0, 2)), 0.1f);
    EXPECT_FALSE(c->food()[0]->activeSelf());
    EXPECT_EQ(c->anim->layerWeights.at(1), 0);
}

TEST_F(StoreScene, AStoppedCustomerWalksOnAfterTwiceTheWaitInAll) {
    build();
    run(1);
    line->CreateNewPeoples(1, false);
    People* c = line->customers().back().get();
    run(1);
    // 4 s stopped, one frame released and 1.9 s more make 5.9 s, and the customer still stands;
    // another 0.2 s passes the 6 s mark. The released frame must not clear the time.
    c->goToEnd = false;
    seconds(4);
    c->goToEnd = true;  // another customer left its trigger
    run(1);
    c->goToEnd = false;
    seconds(1.9);
    EXPECT_FALSE(c->goToEnd);
    seconds(0.2);
    EXPECT_TRUE(c->goToEnd) << "4 + 2 seconds stopped in all";
    EXPECT_EQ(c->stoppedTime(), 0);
}

TEST_F(StoreScene, ACustomerWalksInBuysOnceAndComesRoundAgain) {
    build();
    run(1);
    line->tempoEspera = 1;
    const Vec3 buy = line->pontoDeCompra->position();
    zone(engine, "Store", buy, Vec3(1.5f, 2, 3));
    // The store box ends 0.75 to the left of the purchase point and this one begins at 1.3, so
    // they do not overlap. The end point lies 3 to the left, so a customer heading there passes
    // this box first.
    zone(engine, "EndLine", buy + Vec3(-1.8f, 0, 0), Vec3(1, 2, 1.5f));
    line->CreateNewPeoples(1, false);
    People* c = line->customers().back().get();
    bool walked = false;
    float money = manager->money;
    int purchases = 0;
    for (int f = 0; f < 60 * 20; ++f) {
        run(1);
        walked = walked || c->anim->getFloat("Moving") > 0.5f;
        // Counts the frames in which the money changed. Two purchases in one frame would count
        // once but pay 6, and the product check below would then fail.
        if (manager->money != money) ++purchases, money = manager->money;
    }
    EXPECT_TRUE(walked);
    EXPECT_GE(purchases, 2) << "round the line and back";
    EXPECT_EQ(money, 3.0f * static_cast<float>(purchases)) << "one purchase per visit of the store zone";
}

TEST_F(StoreScene, TheStoreZoneTwiceBeforeAnEndLineBuysOnce) {
    build();
    run(1);
    const Vec3 buy = line->pontoDeCompra->position();
    zone(engine, "Store", buy, Vec3(1, 1, 1));
    line->CreateNewPeoples(1, false);
    People* c = line->customers().back().get();
    // Without walking speed the customer stays where the test puts it, so it enters and leaves the
    // zone only as the loop below moves it.
    c->lineStore->velocidadeMovimento = 0;
    for (int visit = 0; visit < 2; ++visit) {
        c->object().setPosition(buy);
        run(2);
        c->object().setPosition(buy + Vec3(5, 0, 0));
        run(2);
    }
    seconds(4);
    EXPECT_EQ(manager->money, 3) << "one purchase";
    EXPECT_TRUE(c->canBuy());
}

TEST_F(StoreScene, NoSidewaysOffsetLeavesTheCustomerOnItsHeading) {
    build();
    run(1);
    line->sideEscape = 0;
    line->CreateNewPeoples(1, false);
    People* c = line->customers().back().get();
    run(1);
    c->buyed = true;
    run(10);
    // A zero offset has no direction, and normalising a zero vector gives NaN, which would spread
    // into the position; isfinite catches that.
    EXPECT_TRUE(std::isfinite(c->object().position().x));
    EXPECT_EQ(c->object().rotation(), line->pontoInicial->rotation());
}

}  // namespace
}  // namespace fr::test
