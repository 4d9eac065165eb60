/*
 * Plays the board's rules on a running engine: prices and purchases, a merge by drag and drop, the
 * cable's tube mesh, and picking through the main camera. The tests act through direct calls or
 * pointer events, run frames so that the components react, and then read levels, money, stored
 * counts or mesh data. Steps within a test build on one another, since each purchase or merge
 * changes the price and the free slots that later lines rely on.
 */
#include "cables/cable_board.hpp"

#include <gtest/gtest.h>

#include "board_fixture.hpp"
#include "platform/graphics/camera.hpp"

namespace fr::test {
namespace {

using Ints = std::vector<int>;
using Type = InputEvent::Type;

// Wires a CableBoard to the fixture's pipes and plugs. Prices, label and button are set before the
// first frame, so the board does not run on default values.
struct Rules : BoardTest {
    CableBoard* board = nullptr;
    Label* cableText = nullptr;
    Button* buyCable = nullptr;
    void SetUp() override {
        board = engine.createObject("Rules")->addComponent<CableBoard>();
        board->pipes = pipes;
        board->plugs = plugs;
        board->cablePrice = 10;
        board->cablePriceGrowth = 1.5f;
        board->plugPrice = 30;
        board->plugPriceGrowth = 2;
        board->cablePriceText = cableText = engine.createObject("CablePrice")->addComponent<Label>();
        board->buyCableButton = buyCable = engine.createObject("BuyCable")->addComponent<Button>();
        frames(2);
    }
};

TEST_F(Rules, PricesFollowTheBoardsWorthAndPurchasesNeedMoneyAndRoom) {
    EXPECT_EQ(board->CablePrice(), 10);
    EXPECT_EQ(board->PlugPrice(), 30);
    board->BuyCable();  // no money
    frames();
    EXPECT_EQ(levels(), Ints{0});
    EXPECT_FALSE(buyCable->interactable);
    wallet->AddMoney(1000);
    frames();
    EXPECT_TRUE(buyCable->interactable);
    board->BuyCable();
    frames();
    EXPECT_EQ(levels(), (Ints{0, 0}));
    EXPECT_EQ(wallet->Money, 990);
    EXPECT_EQ(board->CablePrice(), 15);  // 10 × 1.5
    board->BuyPlug();
    EXPECT_EQ(wallet->Money, 960);
    EXPECT_EQ(plugsInPlay(), 2);
    EXPECT_EQ(board->PlugPrice(), 60);
    EXPECT_EQ(store().getInt("CurrentPlug"), 2);
    // A merge keeps the board's worth: the price stays.
    std::vector<Cable*> pair = cables();
    // MergeAux gives up the absorbed cable, then Merge promotes the other. One level-1 cable is
    // worth two of level 0, so the price stays at 15; counting cables alone would bring it back to
    // 10.
    pair[0]->MergeAux();
    pair[1]->Merge();
    frames(2);
    EXPECT_EQ(board->CablePrice(), 15);
    board->BuyCable();
    board->BuyCable();
    board->BuyCable();
    frames();
    EXPECT_EQ(levels(), (Ints{1, 0, 0, 0}));
    // Taken once the three purchases have filled the four slots, so the refused one can be checked
    // without working out what they cost.
    const float money = wallet->Money;
    board->BuyCable();  // the board is full: nothing spent
    frames();
    EXPECT_EQ(wallet->Money, money);
    EXPECT_EQ(cableText->text(), "FULL");
    EXPECT_FALSE(buyCable->interactable);
}

TEST_F(Rules, ACableDroppedOntoAnotherOfItsLevelMergesWithIt) {
    // Covers both purchases of this test: 10 here, and 15 for the one after the merge.
    wallet->AddMoney(100);
    board->BuyCable();
    frames(2);
    std::vector<Cable*> pair = cables();
    CableGrable& moving = end(*pair[1]);
    // Dragged from slot 1 onto the connector of slot 0, and released there.
    pointer(Type::PointerDown, moving.object().position());
    frames();
    // The finger stops 0.3 beside the resting connector; the eight frames that follow let the
    // dragged one travel there before the release.
    pointer(Type::PointerMove, end(*pair[0]).object().position() + Vec3(0.3f, 0, 0));
    frames(8);
    pointer(Type::PointerUp, end(*pair[0]).object().position());
    frames(2);
    EXPECT_EQ(levels(), Ints{1});
    EXPECT_EQ(store().getInt("Pipes0"), 0);
    EXPECT_EQ(store().getInt("Pipes1"), 1);
    EXPECT_FALSE(wallet->ObjectHolding);
    // Dropped in the open, a cable stays what it is.
    board->BuyCable();
    frames(2);
    // Index 1 is the newly bought level-0 cable; the merged one stands at index 0, as the final
    // {1, 0} confirms.
    CableGrable& single = end(*cables()[1]);
    pointer(Type::PointerDown, single.object().position());
    frames();
    pointer(Type::PointerMove, Vec3(3, 0, 6));
    frames(8);
    pointer(Type::PointerUp, Vec3(3, 0, 6));
    frames(2);
    EXPECT_EQ(levels(), (Ints{1, 0}));
}

TEST_F(BoardTest, TheCableBodyRunsFromTheBaseToTheConnectorAndFollowsIt) {
    frames(2);
    Cable& cable = *cables()[0];
    MeshFilter& mesh = *cable.object().find("Body")->getComponent<MeshFilter>();
    ASSERT_EQ(mesh.primitive, Primitive::Mesh);
    ASSERT_EQ(mesh.uvs.size(), mesh.vertices.size());
    const std::uint32_t version = mesh.meshVersion();
    // The centre of the last ring of the tube, in world space.
    const auto tip = [&] {
        Vec3 sum(0);
        // Relies on the tube having eight vertices per ring and storing the connector's ring last.
        // The mesh is read anew on each call, so the same lambda also measures the rebuilt tube.
        for (std::size_t i = mesh.vertices.size() - 8; i < mesh.vertices.size(); ++i)
            sum += cable.object().transformPoint(mesh.vertices[i]);
        return sum / 8.0f;
    };
    EXPECT_LT(distance(tip(), end(cable).object().position()), 0.01f);
    EXPECT_EQ(mesh.uvs.front().y, 0.45f);  // v runs from the base ...
    EXPECT_EQ(mesh.uvs.back().y, 1.15f);   // ... to the connector
    frames(3);
    EXPECT_EQ(mesh.meshVersion(), version);  // nothing moved: nothing rebuilt
    // Moves the connector directly, without a drag: the body has to notice the new position by
    // itself, within one frame.
    end(cable).object().setPosition(Vec3(-3, 0, 2));
    frames();
    EXPECT_NE(mesh.meshVersion(), version);
    EXPECT_LT(distance(tip(), Vec3(-3, 0, 2)), 0.01f);
}

}  // namespace
}  // namespace fr::test

namespace fr::test {
namespace {

// Builds its own engine instead of using the fixture, so the board is what links picking to the
// camera. No frame runs before the first check: the link must exist as soon as the component is
// added. The point (270, 480) is the centre of the 540 × 960 screen.
TEST(BoardPicking, TheBoardPicksThroughTheMainCameraUntilItGoes) {
    Engine engine;
    engine.setScreenSize(Vec2(540, 960));
    SceneObject* eye = engine.createObject("Camera");
    eye->setTag("MainCamera");
    eye->addComponent<Camera>();
    SceneObject* rules = engine.createObject("Rules");
    rules->addComponent<CableBoard>();
    PhysicsSystem& physics = PhysicsSystem::of(engine);
    EXPECT_TRUE(physics.screenPointToRay(Vec2(270, 480)).has_value());
    engine.destroy(rules);
    engine.frame(0.02);
    EXPECT_FALSE(physics.screenPointToRay(Vec2(270, 480)).has_value());  // the next scene picks as before
}

}  // namespace
}  // namespace fr::test
