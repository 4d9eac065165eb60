// The props generator: batch timing, the clearing distances, the attempts of a batch (an
// empty list included), occupied ground, the yaws, and the one-batch centre generator.

#include "scenery/procedural_cenary_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/components/box_collider.hpp"
#include "platform/physics/components/sphere_collider.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"

namespace fr::test {
namespace {

constexpr int kPropsLayer = 8;

struct PropsWorld {
    Engine engine;
    SceneObject* harvester = nullptr;
    ProceduralCenaryManager* gen = nullptr;
    SceneObject* rock = nullptr;

    PropsWorld() {
        engine.log().setEcho(nullptr);
        rock = engine.createTemplate("Rock");
        rock->setLayer(kPropsLayer);
        rock->addComponent<SphereCollider>()->radius = 0.5f;
    }
    // The harvester at z 100, the generator 10 ahead of it (distanceMax 25 with the default
    // factor); the driver hands the harvester over once its own start has run.
    void build(int propNumberMax = 4) {
        auto* driver = engine.createObject("Driver")->addComponent<Harvester_GameManager>();
        harvester = engine.createObject("Harvester");
        auto* h = harvester->addComponent<HarvesterMovement>();
        h->minSpeed = h->curSpeed = h->maxSpeed = 0;
        harvester->setPosition(Vec3(0, 0, 100));
        SceneObject* g = engine.createObject("Generator");
        g->setPosition(Vec3(0, 0, 110));
        gen = g->addComponent<ProceduralCenaryManager>();
        gen->fieldsizeX = 10;
        gen->fieldsizeZ = 10;
        gen->propsLayer = 1 << kPropsLayer;
        gen->PropsListColl = {rock->getComponent<SphereCollider>()};
        gen->propNumberMax = propNumberMax;
        frames(1);
        driver->harvesterMovement = h;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    SceneObject* prop(Vec3 at) {
        SceneObject* p = engine.createObject("Prop");
        p->setPosition(at);
        gen->myChilds.push_back(p);
        return p;
    }
};

TEST(ProceduralCenaryManager, BatchesBeginAfterTwoSecondsAndFollowEachMoveBeyondDistanceMax) {
    PropsWorld w;
    w.build();
    EXPECT_EQ(w.gen->parentObjects->name(), "ParentObjects");
    w.frames(118);  // just short of 2 s
    EXPECT_FALSE(w.gen->canGenerate);
    int waited = 0;
    while (!w.gen->canGenerate && waited++ < 10) w.frames(1);
    EXPECT_GE(w.engine.time().time, 2.0);
    EXPECT_FLOAT_EQ(w.gen->distanceMax, 25);
    EXPECT_TRUE(w.gen->myChilds.empty());
    w.frames(1);                                // the next fixed step: genPos started at the origin
    EXPECT_EQ(w.gen->genPos, Vec3(0, 0, 110));  // so the first batch follows at once
    EXPECT_FALSE(w.gen->myChilds.empty());
    for (const ObjectRef& p : w.gen->myChilds) EXPECT_EQ(p->parent(), w.gen->parentObjects.get());
    // Standing still, and moving exactly distanceMax, make no batch; a little more does.
    w.frames(60);
    EXPECT_EQ(w.gen->genPos, Vec3(0, 0, 110));
    w.gen->object().setPosition(Vec3(0, 0, 135));
    w.frames(2);
    EXPECT_EQ(w.gen->genPos, Vec3(0, 0, 110));
    w.gen->object().setPosition(Vec3(0, 0, 135.01f));
    w.frames(2);
    EXPECT_EQ(w.gen->genPos, Vec3(0, 0, 135.01f));
}

TEST(ProceduralCenaryManager, PropsFartherThanDistanceMaxAheadOrBehindAreClearedAndGoneThreeSecondsLater) {
    PropsWorld w;
    w.build();
    w.gen->distanceMax = 25;
    SceneObject* edge = w.prop(Vec3(0, 0, 125));  // exactly distanceMax: stays
    SceneObject* ahead = w.prop(Vec3(0, 0, 125.01f));
    SceneObject* behind = w.prop(Vec3(0, 0, 74.9f));
    SceneObject* beside = w.prop(Vec3(0, 0, 74.8f));  // next to the last one in the list
    SceneObject* near = w.prop(Vec3(20, 0, 110));
    w.gen->clearProps();
    ASSERT_EQ(w.gen->myChilds.size(), 2u);
    EXPECT_EQ(w.gen->myChilds[0].get(), edge);
    EXPECT_EQ(w.gen->myChilds[1].get(), near);
    const ObjectRef gone[] = {ahead, behind, beside};
    w.frames(179);
    for (const ObjectRef& g : gone) EXPECT_TRUE(g.get()) << "destroyed before its delay";
    w.frames(2);
    for (const ObjectRef& g : gone) EXPECT_FALSE(g.get());
    EXPECT_TRUE(ObjectRef(edge).get());
    // A batch clears before it scatters: its own props, far from the harvester, stay listed.
    w.harvester->setPosition(Vec3(0, 0, -1000));
    const std::size_t before = w.gen->parentObjects->childCount();
    w.gen->generateAll();
    EXPECT_GT(w.gen->myChilds.size(), 0u);
    EXPECT_EQ(w.gen->myChilds.size(), w.gen->parentObjects->childCount() - before);
}

TEST(ProceduralCenaryManager, ABatchMakesFromPropNumberMaxToFiveMoreAttemptsEvenWithAnEmptyList) {
    struct Case {
        int propNumberMax;
        bool emptyList;
    };
    for (const Case& c : {Case{0, false}, Case{3, false}, Case{2, true}}) {
        SCOPED_TRACE(testing::Message() << "propNumberMax " << c.propNumberMax << (c.emptyList ? ", no props" : ""));
        PropsWorld w;
        w.build(c.propNumberMax);
        if (c.emptyList) w.gen->PropsListColl.clear();
        std::vector<bool> seen(6, false);
        for (int batch = 0; batch < 200; ++batch) {
            for (const ObjectRef& p : w.gen->myChilds) w.engine.destroy(p.get());
            w.gen->myChilds.clear();
            w.frames(1);
            w.gen->generateAll();  // the batch ends: every attempt counts
            const int attempts = w.gen->propNumberMaxRandom;
            ASSERT_GE(attempts, c.propNumberMax);
            ASSERT_LE(attempts, c.propNumberMax + 5);
            seen[static_cast<std::size_t>(attempts - c.propNumberMax)] = true;
            EXPECT_EQ(w.gen->propNumber, attempts);
            if (c.emptyList) {
                EXPECT_TRUE(w.gen->myChilds.empty());
            }
        }
        EXPECT_EQ(seen, std::vector<bool>(6, true));
    }
}

TEST(ProceduralCenaryManager, AProbeOnOccupiedGroundPlacesNothing) {
    for (const int layer : {kPropsLayer, 3}) {
        SCOPED_TRACE(layer);
        PropsWorld w;
        w.rock->setLayer(5);  // placed rocks are no occupied ground here: only the barn counts
        w.build(30);
        SceneObject* barn = w.engine.createObject("Barn");
        barn->setLayer(layer);
        barn->setPosition(Vec3(0, 0, 110));
        barn->addComponent<BoxCollider>()->size = Vec3(12, 2, 12);  // the whole field
        w.frames(1);
        w.gen->generateAll();
        const std::size_t expected = layer == kPropsLayer ? 0 : static_cast<std::size_t>(w.gen->propNumberMaxRandom);
        EXPECT_EQ(w.gen->myChilds.size(), expected);
    }
}

TEST(ProceduralCenaryManager, PropsTurnByWholeDegreesAndKeepTheGeneratorsTilt) {
    PropsWorld w;
    w.build(40);
    w.gen->object().setEulerAngles(Vec3(10, 0, 0));
    w.gen->generateAll();
    ASSERT_FALSE(w.gen->myChilds.empty());
    const Quat tilt = w.gen->object().rotation();
    for (const ObjectRef& p : w.gen->myChilds) {
        const Vec3 yaw = quatToEuler(glm::inverse(tilt) * p->rotation());
        EXPECT_NEAR(std::fmod(yaw.x + 180, 360), 180, 1e-2);
        EXPECT_NEAR(std::fmod(yaw.z + 180, 360), 180, 1e-2);
        EXPECT_NEAR(yaw.y, std::round(yaw.y), 2e-2);
        const Vec3 off = p->position() - Vec3(0, 0, 110);
        EXPECT_LE(std::abs(off.x), 5);
        EXPECT_LE(std::abs(off.z), 5);
    }
}

TEST(ProceduralCenaryManager, ACentreGeneratorMakesOneBatchAndRemovesItselfAtTheEndOfTheFrame) {
    PropsWorld w;
    w.build();
    w.gen->isCenter = true;
    const ObjectRef self = &w.gen->object();
    w.frames(125);  // LoadStart, then the batch in the next fixed step
    EXPECT_FALSE(self.get());
    SceneObject* parent = w.engine.findObject("ParentObjects");
    ASSERT_NE(parent, nullptr);
    const std::size_t props = parent->childCount();
    EXPECT_GT(props, 0u);
    w.frames(400);
    EXPECT_EQ(parent->childCount(), props);  // its props stay
}

}  // namespace
}  // namespace fr::test
