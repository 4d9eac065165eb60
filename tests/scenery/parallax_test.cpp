#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/components/box_collider.hpp"
#include "platform/physics/components/sphere_collider.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/scene_file/scene_loader.hpp"
#include "scenery/destroy_by_boundary.hpp"
#include "scenery/paralax.hpp"
#include "scenery/scenery_components.hpp"

using namespace fr;

namespace {

// A boundary trigger box around the origin, and a way to move it away so that whatever it
// held leaves it at the next physics step.
struct BoundaryWorld {
    Engine engine;
    SceneObject* boundary;

    BoundaryWorld() {
        engine.log().setEcho(nullptr);
        boundary = engine.createObject("Boundary");
        auto* box = boundary->addComponent<BoxCollider>();
        box->size = Vec3(20, 4, 20);
        box->isTrigger = true;
        boundary->addComponent<DestroyByBoundary>();
    }
    SceneObject* thing(const std::string& name, const std::string& tag, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject* o = engine.createObject(name, parent);
        o->setTag(tag);
        o->setLocalPosition(position);
        o->addComponent<BoxCollider>();
        return o;
    }
    // The first frame starts everything and lets the boundary meet what it holds; the second
    // carries the boundary 500 units back, out of reach of everything.
    void passBy() {
        engine.frame(0.02);
        boundary->setPosition(Vec3(0, 0, -500));
        engine.frame(0.02);
    }
};

TEST(DestroyByBoundary, WhatLeavesIsHiddenMovedOrLeftByItsTag) {
    BoundaryWorld w;
    SceneObject* plant = w.thing("Plant", "Maize", Vec3(1, 0, 1));
    plant->getComponent<BoxCollider>()->isTrigger = true;
    // A plain tile under a turned, scaled parent moves in its parent's space.
    SceneObject* chain = w.engine.createObject("Chain");
    chain->setPosition(Vec3(0, 0, 2));
    chain->setLocalEulerAngles(Vec3(0, 90, 0));
    chain->setLocalScale(Vec3(0.5f));
    SceneObject* tile = w.thing("Tile", "Paralax", Vec3(1, 0, 3), chain);
    tile->addComponent<Paralax>();
    SceneObject* sideways = w.thing("Sideways", "Paralax", Vec3(-2, 0, 0));
    auto* side = sideways->addComponent<Paralax>();
    side->moveAxisPos = Vec3(1, 0, 0.5f);
    side->realocateDistancePos = 10;
    // A props tile without props recycles with its own pair of fields.
    SceneObject* bare = w.thing("Bare", "ParalaxProps", Vec3(3, 0, -1));
    auto* bareTile = bare->addComponent<Paralax>();
    bareTile->isPropsGenerator = true;
    bareTile->realocateDistanceProps = 40;
    bareTile->moveAxisProps = Vec3(0, 0, -1);
    SceneObject* orphan = w.thing("Orphan", "Paralax", Vec3(-3, 0, 2));  // no Paralax: skipped
    SceneObject* other = w.thing("Rock", "Untagged", Vec3(0, 0, -2));
    SceneObject* player = w.thing("Player", "Player", Vec3(2, 0, -3));

    w.passBy();

    EXPECT_FALSE(plant->activeSelf());
    EXPECT_EQ(tile->localPosition(), Vec3(1, 0, 258));
    const Vec3 world = tile->position();  // the parent's +z is world +x, its +x world -z; half scale
    EXPECT_NEAR(world.x, 129, 1e-3f);
    EXPECT_NEAR(world.z, 1.5f, 1e-3f);
    EXPECT_EQ(sideways->localPosition(), Vec3(8, 0, 5));
    EXPECT_EQ(bare->localPosition(), Vec3(3, 0, -41));
    EXPECT_TRUE(bareTile->myPropsObj.empty());
    EXPECT_EQ(bareTile->counter, 0);
    for (SceneObject* still : {orphan, other, player}) {
        EXPECT_TRUE(still->activeSelf()) << still->name();
    }
    EXPECT_EQ(orphan->localPosition(), Vec3(-3, 0, 2));
    EXPECT_EQ(other->localPosition(), Vec3(0, 0, -2));
    EXPECT_EQ(player->localPosition(), Vec3(2, 0, -3));
}

// A props tile on the ground with five prop templates, its props made under a holder of
// their own so that they stay where they are put.
struct PropsWorld : BoundaryWorld {
    SceneObject* tile;
    Paralax* paralax;
    SceneObject* holder;

    explicit PropsWorld(int templates, int maxInstance) {
        holder = engine.createObject("Props");
        tile = thing("Tile", "ParalaxProps", Vec3(4, 0, 2));
        tile->setLocalEulerAngles(Vec3(0, 30, 0));
        paralax = tile->addComponent<Paralax>();
        paralax->isPropsGenerator = true;
        paralax->maxInstance = maxInstance;
        paralax->parentObjects = ObjectRef(holder);
        paralax->propsLayer = 1 << 9;
        for (int i = 0; i < templates; ++i) {
            SceneObject* tree = engine.createTemplate("Tree" + std::to_string(i));
            tree->setLayer(9);
            auto* footprint = tree->addComponent<SphereCollider>();
            footprint->radius = 0.5f + 0.25f * static_cast<float>(i);
            paralax->props.emplace_back(footprint);
        }
    }
    int shown() const {
        int n = 0;
        for (const auto& prop : paralax->myPropsObj) n += prop->object().activeSelf() ? 1 : 0;
        return n;
    }
};

TEST(Paralax, PropsShownStayWithinTheBudgetAndASpentBudgetOnlyMovesTheTile) {
    PropsWorld w(5, 3);
    w.engine.frame(0.02);  // start: five props made, at most three shown
    ASSERT_EQ(w.paralax->myPropsObj.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const SceneObject& prop = w.paralax->myPropsObj[i]->object();
        EXPECT_EQ(prop.name(), "Tree" + std::to_string(i) + "(Clone)");
        EXPECT_EQ(prop.parent(), w.holder);
    }
    EXPECT_LE(w.shown(), 3);
    EXPECT_EQ(w.shown(), w.paralax->counter);
    // Far apart on an empty tile the probes of the first props meet nothing but each other.
    EXPECT_GE(w.paralax->counter, 1);
    for (const auto& prop : w.paralax->myPropsObj) {
        if (!prop->object().activeSelf()) continue;
        const Vec3 at = prop->object().position();
        EXPECT_LE(std::abs(at.x - 4), 7.5f);
        EXPECT_EQ(at.y, 0);
        EXPECT_LE(std::abs(at.z - 2), 7.5f);
    }

    // Recycle until the budget is spent.
    for (int round = 0; round < 20 && w.paralax->counter < 3; ++round) w.paralax->ReorganizeProps(true);
    ASSERT_EQ(w.paralax->counter, 3);
    EXPECT_EQ(w.shown(), 3);
    std::vector<Vec3> places;
    std::vector<bool> states;
    for (const auto& prop : w.paralax->myPropsObj) {
        places.push_back(prop->object().position());
        states.push_back(prop->object().activeSelf());
    }
    const Vec3 before = w.tile->localPosition();
    w.passBy();  // the boundary's ReorganizeProps(true)
    EXPECT_EQ(w.tile->localPosition(), before + Vec3(0, 0, 255));
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(w.paralax->myPropsObj[i]->object().position(), places[i]) << i;
        EXPECT_EQ(w.paralax->myPropsObj[i]->object().activeSelf(), states[i]) << i;
    }
    EXPECT_EQ(w.paralax->counter, 3);
}

TEST(Paralax, AFailedProbeLeavesThePropHiddenAndCostsNoBudget) {
    PropsWorld w(4, 6);
    SceneObject* rock = w.engine.createObject("Rock");  // occupies the whole tile
    rock->setLayer(9);
    rock->setPosition(Vec3(4, 0, 2));
    rock->addComponent<BoxCollider>()->size = Vec3(60, 60, 60);
    w.engine.frame(0.02);
    ASSERT_EQ(w.paralax->myPropsObj.size(), 4u);
    EXPECT_EQ(w.shown(), 0);
    EXPECT_EQ(w.paralax->counter, 0);
    rock->setActive(false);
    w.paralax->ReorganizeProps(false);
    EXPECT_GE(w.paralax->counter, 1);
    EXPECT_EQ(w.shown(), w.paralax->counter);
}

// The draws: the probe point (unit sphere), then x, then z of the place; in generateProp the
// turn comes after. A failed probe draws the unit sphere only.
TEST(Paralax, DrawsTheProbeThenXThenZThenTheTurn) {
    PropsWorld w(1, 6);
    w.paralax->isPropsGenerator = false;
    w.engine.frame(0.02);
    const Vec3 origin = w.tile->position();
    const float size = 0.5f;

    Random expect = w.engine.random();
    expect.insideUnitSphere();
    const float x = expect.range(-7.5f, 7.5f);
    const float z = expect.range(-7.5f, 7.5f);
    const float turn = static_cast<float>(expect.rangeInclusive(0, 359));
    w.paralax->generateProp();
    ASSERT_EQ(w.paralax->myPropsObj.size(), 1u);
    const SceneObject& prop = w.paralax->myPropsObj[0]->object();
    EXPECT_EQ(prop.position(), origin + Vec3(x, 0, z));
    const Quat rotation = w.tile->rotation() * angleAxis(turn, Vec3(0, 1, 0));
    EXPECT_NEAR(glm::dot(prop.rotation(), rotation), 1.0f, 1e-5f);
    EXPECT_FALSE(prop.activeSelf());
    EXPECT_EQ(w.engine.random().nextU32(), expect.nextU32());

    SceneObject* rock = w.engine.createObject("Rock");
    rock->setLayer(9);
    rock->setPosition(origin);
    rock->addComponent<BoxCollider>()->size = Vec3(60, 60, 60);
    expect = w.engine.random();
    expect.insideUnitSphere();
    EXPECT_EQ(w.paralax->randompos(size), Vec3(0));
    EXPECT_EQ(w.engine.random().nextU32(), expect.nextU32());
}

TEST(DestroyByBoundary, SetUpCheckNamesTaggedTilesWithoutParalax) {
    registerPhysicsComponents(TypeRegistry::global());
    registerSceneryComponents(TypeRegistry::global());
    const char* scene = R"({"objects": [
        {"name": "Boundary", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "DestroyByBoundary"}]},
        {"name": "Tiles", "children": [
            {"name": "A", "tag": "Paralax", "components": [{"type": "BoxCollider"}, {"type": "Paralax"}]},
            {"name": "B", "tag": "Paralax", "components": [{"type": "BoxCollider"}]},
            {"name": "C", "tag": "ParalaxProps", "components": [{"type": "BoxCollider"}]},
            {"name": "D", "tag": "Maize", "components": [{"type": "BoxCollider"}]}]}]})";
    Engine engine;
    engine.log().setEcho(nullptr);
    std::vector<std::string> faults;
    EXPECT_FALSE(loadSceneText(engine, AssetFiles("."), "level.json", scene, faults));
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("Tiles/B is tagged \"Paralax\" but has no Paralax"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("Tiles/C is tagged \"ParalaxProps\" but has no Paralax"), std::string::npos) << faults[1];
}

}  // namespace
