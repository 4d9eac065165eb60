#include "cables/cable_grable.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "board_fixture.hpp"
#include "cables/money_float.hpp"

namespace fr::test {
namespace {

using Type = InputEvent::Type;
using Lines = std::vector<std::string>;

// The starter cable's connector rests at (-3, 0, 4); the first plug is at (-6, 0, 1).
struct Drag : BoardTest {
    Cable* starter = nullptr;
    void SetUp() override {
        frames(2);
        ASSERT_EQ(cables().size(), 1u);
        starter = cables()[0];
    }
    CableGrable& grab() { return end(*starter); }
    // A finger on the connector, dragged to `to`, held there for `steps` fixed steps.
    void dragTo(Vec3 to, int steps = 40) {
        pointer(Type::PointerDown, grab().object().position());
        frames();
        pointer(Type::PointerMove, to);
        frames(steps);
    }
    void plugIn() {
        dragTo(plugList[0]->object().position());
        pointer(Type::PointerUp, plugList[0]->object().position());
        frames();
        ASSERT_TRUE(grab().myPlug);
    }
};

TEST_F(Drag, AFingerDragsTheConnectorIntoAFreePlugAndSnapsItThere) {
    engine.trace().clear();
    pointer(Type::PointerDown, grab().object().position());
    frames();
    EXPECT_TRUE(grab().isDragin);
    EXPECT_EQ(wallet->ObjectHolding, &grab());
    pointer(Type::PointerMove, plugList[0]->object().position());
    frames(10);  // on its way; no plug is looked for in the first half second
    EXPECT_FALSE(grab().myPlug);
    EXPECT_NEAR(grab().object().position().x, -6, 1e-4f);  // it stops under the finger
    frames(20);
    ASSERT_EQ(grab().myPlug, plugList[0]);
    EXPECT_TRUE(plugList[0]->isON);
    EXPECT_EQ(plugList[0]->HoldingCable, &grab());
    EXPECT_FALSE(wallet->ObjectHolding);
    EXPECT_TRUE(grab().getComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(grab().object().position(), plugList[0]->PlugPos->position());
    // The snap: onDropPlugFeel, the plug's hook of the cable's level, the group's, then onDropFeel.
    EXPECT_EQ(hooks(), (Lines{"CableGrable.onClickFeel", "CableGrable.onDropPlugFeel", "PlugScript.getPluggedFeel",
                              "energyT.onOn", "CableGrable.onDropFeel"}));
}

TEST_F(Drag, TheReleaseReachesTheCableOffTheCableAndOffTheGround) {
    dragTo(Vec3(-3, 0, 2), 5);
    pointer(Type::PointerMove, Vec3(40, 0, 40));  // past the ground: the drag stops, still held
    frames();
    EXPECT_FALSE(grab().isDragin);
    EXPECT_EQ(wallet->ObjectHolding, &grab());
    const Vec3 where = grab().object().position();
    engine.trace().clear();
    pointer(Type::PointerUp, Vec3(40, 0, 40));
    frames(3);
    EXPECT_EQ(hooks(), Lines{"CableGrable.onDropFeel"});
    EXPECT_FALSE(wallet->ObjectHolding);
    EXPECT_EQ(grab().object().position(), where);  // a dropped connector stays where it was let go
    // A 0.4 s lock before the next grab.
    pointer(Type::PointerDown, where);
    frames();
    EXPECT_FALSE(grab().isDragin);
    pointer(Type::PointerUp, where);
    frames(20);
    pointer(Type::PointerDown, where);
    frames();
    EXPECT_TRUE(grab().isDragin);
}

TEST_F(Drag, APointerOverTheConnectorKeepsItWhereItIs) {
    const Vec3 rest = grab().object().position();
    dragTo(rest, 5);
    EXPECT_EQ(grab().object().position(), rest);
    EXPECT_EQ(grab().getComponent<Rigidbody>()->velocity(), Vec3(0));
}

TEST_F(Drag, OnlyAFreePlugWithinReachTakesTheConnector) {
    // Plug 0 taken by a second cable; plug 1 out of the tether's reach from slot 0.
    Board board;
    board.store().setInt("CurrentPlug", 3);
    board.store().setInt("Pipes0", 2);
    board.frames(2);
    Cable& first = *board.cables()[0];
    Cable& second = *board.cables()[1];
    board.end(second).atach(*board.plugList[0]);
    auto drag = [&](Vec3 to) {
        board.pointer(Type::PointerDown, board.end(first).object().position());
        board.frames();
        board.pointer(Type::PointerMove, to);
        board.frames(40);
    };
    drag(board.plugList[0]->object().position());  // occupied
    EXPECT_FALSE(board.end(first).myPlug);
    EXPECT_TRUE(board.end(first).isDragin);        // the search goes on while dragging
    drag(board.plugList[1]->object().position());  // 9 away from a tether of 4.4
    EXPECT_FALSE(board.end(first).myPlug);
    EXPECT_LE(distance(board.end(first).object().position(), board.slots[0]->object().position()),
              board.end(first).maxDistance + 1e-4f);
    board.end(second).OnClick();  // frees plug 0
    board.end(second).OnDrop();
    board.pointer(Type::PointerMove, board.plugList[0]->object().position());
    board.frames(20);
    EXPECT_EQ(board.end(first).myPlug, board.plugList[0]);
}

TEST_F(Drag, GrabbingAPluggedCableUnplugsItAtOnce) {
    plugIn();
    frames(30);  // mid-countdown: the pulse look is on
    EXPECT_EQ(grab().myRend->material().getColor("_BaseColor"), Color(1, 0.8f, 0));
    frames(20);  // past the lock
    engine.trace().clear();
    pointer(Type::PointerDown, grab().object().position());
    frames();
    EXPECT_EQ(hooks(), (Lines{"CableGrable.onClickFeel", "PlugScript.turnOffFeel", "energyT.onOff"}));
    EXPECT_FALSE(plugList[0]->isON);
    EXPECT_FALSE(grab().getComponent<Rigidbody>()->isKinematic());
    const Material& look = grab().myRend->material();
    EXPECT_EQ(look.getColor("_BaseColor"), Color(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(look.getTextureOffset("_BaseMap"), Vec2(0, -0.8f));
}

TEST_F(Drag, APluggedCablePaysEverySecondOfCountdownPlusOneStep) {
    plugIn();
    std::vector<int> paidAt;
    float last = wallet->Money;
    for (int step = 0; step < 260; ++step) {
        frames();
        if (wallet->Money != last) paidAt.push_back(step);
        last = wallet->Money;
    }
    ASSERT_GE(paidAt.size(), 4u);
    // 50 steps of 0.02 leave a single-precision sliver above 0: the countdown ends on the 51st
    // step and the payout comes on the next.
    for (std::size_t i = 1; i < paidAt.size(); ++i) EXPECT_EQ(paidAt[i] - paidAt[i - 1], 52) << i;
    EXPECT_EQ(wallet->Money, 2.0f * static_cast<float>(paidAt.size()));  // valueBase 2, level 0, Income 0
    // Each payout leaves a label "$2" near the plug; the pulse starts again at 0.2.
    const auto labels = engine.findComponents<MoneyFloat>();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back()->object().getComponentInChildren<Label>()->text(), "$2");
    EXPECT_LE(distance(labels.back()->object().position(), plugList[0]->object().position()), 1.0f);
    // Twice the speed, twice the rate.
    wallet->Speed = 2;
    paidAt.clear();
    for (int step = 0; step < 120; ++step) {
        frames();
        if (wallet->Money != last) paidAt.push_back(step);
        last = wallet->Money;
    }
    ASSERT_GE(paidAt.size(), 3u);
    EXPECT_EQ(paidAt[2] - paidAt[1], 26);
}

TEST(PlugPayout, RoundsHalvesToEvenAndComputesTheIncomeProductIn64Bits) {
    Board board;
    struct Row {
        float moneyMult;
        std::int32_t valueBase, level, income, paid;
    };
    const Row rows[] = {
        {0, 2, 0, 0, 2},     {0.5f, 5, 1, 3, 12},             // 11.5 to the even 12
        {0.5f, 6, 1, 3, 12},                                  // 12.5 to the even 12
        {0.5f, 7, 0, 0, 8},                                   // 7.5 to 8
        {1.25f, 0, 0, 0, 1}, {0, 0, 4, 1 << 30, 2147483647},  // 5 × 2^30 passes 2^31: saturated, not wrapped
        {0, -5, 0, 0, -5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.paid);
        PlugScript& plug = *board.plugList[0];
        CableGrable& cable = *board.templates[0]->getComponentInChildren<CableGrable>(true);
        plug.valueBase = r.valueBase;
        cable.MoneyMult = r.moneyMult;
        cable.Level = r.level;
        EXPECT_EQ(plug.payout(cable, r.income), r.paid);
    }
}

TEST_F(Drag, IncomeFromTheStoredProgressRaisesThePayout) {
    store().setInt("Income", 3);
    plugIn();
    const float before = wallet->Money;
    frames(52);
    EXPECT_EQ(wallet->Money - before, 2.0f + 3.0f);  // valueBase + (level 0 + 1) × 3
}

TEST_F(Drag, AThousandPayoutsLeaveABoundedNumberOfLabels) {
    plugIn();
    wallet->Speed = 1000;  // a payout every other step
    int most = 0;
    float last = wallet->Money;
    int payouts = 0;
    while (payouts < 1000) {
        frames();
        payouts += wallet->Money != last ? 1 : 0;
        last = wallet->Money;
        most = std::max(most, static_cast<int>(engine.findComponents<MoneyFloat>().size()));
    }
    // 1.5 s of labels at one payout per 0.04 s.
    EXPECT_LE(most, 40);
    frames(80);
    wallet->Speed = 0;
    frames(80);
    EXPECT_EQ(engine.findComponents<MoneyFloat>().size(), 0u);
}

TEST_F(Drag, GroupEffectsFireOnTheFirstPlugOnAndTheLastOff) {
    for (int i = 0; i < 2; ++i) pipes->InstancePipe();
    plugs->TurnPlugOn(true, true);
    frames(2);
    std::vector<Cable*> board = cables();
    ASSERT_EQ(board.size(), 3u);
    engine.trace().clear();
    auto groupHooks = [&] {
        Lines out;
        for (const std::string& h : hooks())
            if (h.rfind("energyT.", 0) == 0) out.push_back(h);
        return out;
    };
    end(*board[0]).atach(*plugList[0]);
    end(*board[1]).atach(*plugList[1]);
    EXPECT_EQ(groupHooks(), Lines{"energyT.onOn"});
    EXPECT_TRUE(groups[0]->state);
    end(*board[0]).detach();
    EXPECT_EQ(groupHooks(), Lines{});
    end(*board[1]).detach();
    EXPECT_EQ(groupHooks(), Lines{"energyT.onOff"});
    EXPECT_FALSE(groups[0]->state);
}

TEST_F(Drag, AHookOrAGroupMissingIsSkipped) {
    plugList[0]->getPluggedFeel.clear();
    plugList[0]->MyT = nullptr;
    end(*starter).atach(*plugList[0]);
    EXPECT_TRUE(plugList[0]->isON);
    end(*starter).detach();
    EXPECT_FALSE(plugList[0]->isON);
}

TEST_F(Drag, AHeldCableMergedAwayLeavesTheBoardFreeToGrab) {
    pipes->InstancePipe();
    pipes->InstancePipe();
    frames(2);
    std::vector<Cable*> board = cables();
    ASSERT_EQ(board.size(), 3u);
    pointer(Type::PointerDown, end(*board[0]).object().position());
    frames();
    ASSERT_EQ(wallet->ObjectHolding, &end(*board[0]));
    board[0]->MergeAux();  // the held cable is absorbed before the finger lifts
    board[1]->Merge();
    frames();
    EXPECT_FALSE(wallet->ObjectHolding);
    pointer(Type::PointerUp, Vec3(0, 0, 0));
    frames();
    pointer(Type::PointerDown, end(*board[2]).object().position());
    frames();
    EXPECT_EQ(wallet->ObjectHolding, &end(*board[2]));
}

TEST_F(Drag, ADestroyedPluggedCableFreesItsPlug) {
    plugIn();
    engine.destroy(&starter->object());
    frames();
    EXPECT_FALSE(plugList[0]->isON);
    EXPECT_FALSE(plugList[0]->HoldingCable);
}

}  // namespace
}  // namespace fr::test
