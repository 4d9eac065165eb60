// The crop lines: a section per firing, lane counts by segment length, where the trigger and
// the root go, when the harvester's trigger fires, and the set-up faults.

#include "fields/create_culture_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/generate_culture_runtime.hpp"
#include "fields/object_pooler.hpp"
#include "platform/animation/animator.hpp"
#include "platform/physics/components/box_collider.hpp"
#include "race/harvester_movement.hpp"
#include "rivals/ai_manager.hpp"

namespace fr::test {
namespace {

// A crop-line scene with a pool, one root, a generator trigger and a harvester. build() has to
// come first, as plant() adds to the pool's list and model() hangs lanes under the root; then a
// frame lets the pool make its copies, and meet() can fire a section.
struct LineWorld {
    Engine engine;
    ObjectPooler* pool = nullptr;
    CreateCultureLine* lines = nullptr;
    SceneObject* root = nullptr;
    BoxCollider* trigger = nullptr;
    HarvesterMovement* harvester = nullptr;
    GenerateCultureRuntime* runtime = nullptr;
    std::vector<SceneObject*> plants;

    LineWorld() { engine.log().setEcho(nullptr); }

    // Registers a plant template with one child and asks the pool for `copies` of it. The pool
    // takes the request at the first frame, so plants are added before frames().
    SceneObject* plant(const std::string& name, int copies) {
        SceneObject* p = engine.createTemplate(name);
        p->setTag("Maize");
        engine.createTemplate("Plant", p);
        plants.push_back(p);
        pool->itemsToPool.push_back(ObjectPoolItem{p, copies, false});
        return p;
    }
    // A model of `lanes` lanes 1.5 apart under the root, segments of `depth`.
    void model(SceneObject* prefab, int lanes, int depth) {
        ModelProcedural m;
        m.name = prefab->name();
        m.prefab = prefab;
        m.culturePrefabDepth = depth;
        for (int i = 0; i < lanes; ++i) {
            SceneObject* lane = engine.createObject("Lane", root);
            lane->setLocalPosition(Vec3(1.5f * static_cast<float>(i), 0, 0));
            m.lines.push_back(lane);
        }
        lines->modelProcedurals.push_back(m);
    }
    void build() {
        pool = engine.createObject("Pool")->addComponent<ObjectPooler>();
        SceneObject* field = engine.createObject("CropLines");
        lines = field->addComponent<CreateCultureLine>();
        root = engine.createObject("Root", field);
        // The root starts at z 3 instead of 0, so the positions expected of a section and its
        // trigger count from 3.
        root->setPosition(Vec3(0, 0, 3));
        SceneObject* t = engine.createObject("Generator");
        t->setTag("CultureGenerator");
        trigger = t->addComponent<BoxCollider>();
        trigger->isTrigger = true;
        lines->cultureLineRoot = root;
        lines->culturesGeneratorCollider = trigger;
        SceneObject* h = engine.createObject("Harvester");
        harvester = h->addComponent<HarvesterMovement>();
        harvester->minSpeed = harvester->curSpeed = harvester->maxSpeed = 0;
        harvester->distance = 100;
        runtime = h->addComponent<GenerateCultureRuntime>();
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    std::vector<SceneObject*> shown(const SceneObject* prefab) {
        std::vector<SceneObject*> out;
        for (const ObjectRef& o : pool->pooledObjects)
            if (o->activeSelf() && o->name() == prefab->name() + "(Clone)") out.push_back(o.get());
        return out;
    }
    // The harvester's trigger meets a collider tagged `tag`.
    void meet(const std::string& tag) {
        // A distance of 0 would count as too near the end and stop the firing, so it is raised;
        // any other distance set by a test is kept.
        if (harvester->distance == 0) harvester->distance = 100;
        trigger->object().setTag(tag);
        // The callback is called directly with the one trigger there is, so no physics step is
        // needed and the tag alone tells what was met.
        runtime->onTriggerEnter(*trigger);
    }
};

struct Lines : ::testing::Test, LineWorld {};

TEST_F(Lines, EachFiringLaysTheSectionAtTheRootAndMovesTriggerAndRootBySegmentsOfTheFirstModel) {
    struct Case {
        int fieldDepth;
        std::vector<int> depths;           // one model of two lanes per entry
        std::vector<std::size_t> perLane;  // copies per lane of each model
        float span;                        // the root's move
    };
    // Copies per lane are fieldDepth / depth rounded up, while the root moves by whole segments of
    // the first model. For 98 and 5 that gives 20 copies, at 0 to 95, and a move of 19 * 5 = 95;
    // for 100 and 3 it gives 34 copies and a move of 33 * 3 = 99.
    const std::vector<Case> cases = {
        {100, {5}, {20}, 100},         // the defaults: depths 0, 5, …, 95
        {98, {5}, {20}, 95},           // whole segments only; the lanes still reach 95
        {100, {5, 3}, {20, 34}, 100},  // another segment length lays another count
        {100, {3, 5}, {34, 20}, 99},   // the section follows the first model
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fieldDepth " << c.fieldDepth << ", first depth " << c.depths[0]);
        // Each case needs its own world, as a firing moves the root and uses up copies.
        LineWorld w;
        w.build();
        w.lines->fieldDepth = c.fieldDepth;
        // Two firings take at most 2 * 2 * 34 = 136 copies of a plant, so the 200 in the pool do
        // not run out.
        for (std::size_t m = 0; m < c.depths.size(); ++m)
            w.model(w.plant("Crop" + std::to_string(m), 200), 2, c.depths[m]);
        w.frames();  // the pool fills
        w.meet("CultureGenerator");
        for (std::size_t m = 0; m < c.depths.size(); ++m) {
            const std::vector<SceneObject*> laid = w.shown(w.plants[m]);
            ASSERT_EQ(laid.size(), 2 * c.perLane[m]);
            float last = 0;
            for (SceneObject* p : laid) last = std::max(last, p->position().z);
            // The farthest copy stands one segment short of the lane's full count: 20 copies of
            // depth 5 end at 3 + 19 * 5 = 98.
            EXPECT_FLOAT_EQ(last, 3 + static_cast<float>((c.perLane[m] - 1) * static_cast<std::size_t>(c.depths[m])));
        }
        const float d0 = static_cast<float>(c.depths[0]);
        // With a span of 100 and a depth of 5 the trigger goes to 3 + 100 - 15 = 88, so a
        // harvester meets it before it reaches the section's end.
        EXPECT_FLOAT_EQ(w.trigger->object().position().z, 3 + c.span - 3 * d0);  // lineRetro 3 before the end
        EXPECT_FLOAT_EQ(w.root->position().z, 3 + c.span);
        // The next firing lays the next section where the last one ended.
        w.meet("CultureGenerator");
        EXPECT_FLOAT_EQ(w.root->position().z, 3 + 2 * c.span);
        EXPECT_EQ(w.shown(w.plants[0]).size(), 4 * c.perLane[0]);
    }
}

TEST_F(Lines, ACopyIsShownAndStartedButKeepsItsTurnAndChildren) {
    build();
    SceneObject* p = plant("Maize", 20);
    p->addComponent<Animator>();
    model(p, 1, 5);
    frames();
    // The pool's first copy is the first one laid, so changes made to it here show what a firing
    // resets.
    SceneObject* first = pool->pooledObjects.front().get();
    first->setEulerAngles(Vec3(0, 90, 0));
    first->children().front()->setActive(false);
    meet("CultureGenerator");
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->position(), Vec3(0, 0, 3));
    EXPECT_FALSE(first->children().front()->activeSelf());  // neither reset
    EXPECT_NEAR(first->eulerAngles().y, 90, 1e-3);
    EXPECT_TRUE(first->getComponent<Animator>()->isTriggerSet("Start"));
}

TEST_F(Lines, TheHarvestersTriggerFiresOnlyForTheGeneratorWhileFarFromTheEnd) {
    struct Case {
        const char* what;
        std::string tag;
        float distance;
        bool finished;
        float forwardOffset;  // 0: the scene has no coordinator (20 is used)
        bool fires;
    };
    // The distance has to be strictly greater than twice the offset: 40.01 fires against 2 * 20
    // and 40 does not. A coordinator with an offset of 10 lowers the limit to 20, so 25 fires and
    // 20 does not.
    const std::vector<Case> cases = {
        {"the generator, far from the end", "CultureGenerator", 40.01f, false, 0, true},
        {"another tag", "Maize", 100, false, 0, false},
        {"exactly twice the default offset", "CultureGenerator", 40, false, 0, false},
        {"finished", "CultureGenerator", 100, true, 0, false},
        {"a coordinator's own offset", "CultureGenerator", 25, false, 10, true},
        {"within twice the coordinator's offset", "CultureGenerator", 20, false, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineWorld w;
        w.build();
        w.model(w.plant("Maize", 40), 1, 5);
        if (c.forwardOffset > 0)
            w.engine.createObject("AI")->addComponent<AIManager>()->forwardOffset = c.forwardOffset;
        w.frames();
        w.harvester->distance = c.distance;
        w.harvester->Finish = c.finished;
        w.meet(c.tag);
        EXPECT_EQ(w.lines->sections(), c.fires ? 1 : 0);
        EXPECT_FLOAT_EQ(w.root->position().z, c.fires ? 103 : 3);
    }
}

TEST_F(Lines, ShortSegmentsLayNothingAndWithoutAModelOfOneOrMoreNothingFires) {
    build();
    model(plant("Zero", 40), 1, 0);
    frames();
    meet("CultureGenerator");  // the first model's segment is 0: no section, no move
    EXPECT_EQ(lines->sections(), 0);
    EXPECT_FLOAT_EQ(root->position().z, 3);
    // A direct call skips the harvester's test of the first model, and it counts as a section even
    // though no plant is laid.
    lines->layLines();  // called from the set-up: the zero model still lays nothing
    EXPECT_TRUE(shown(plants[0]).empty());

    std::vector<std::string> faults;
    // The set-up checks are run by hand and append to the list, which is why it is cleared before
    // the second round.
    for (const auto& check : lines->type().checks) check(*lines, faults);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("culturePrefabDepth 0 is below 1"), std::string::npos);

    lines->modelProcedurals.clear();
    meet("CultureGenerator");
    EXPECT_EQ(lines->sections(), 1);  // only the set-up's call above
    EXPECT_FLOAT_EQ(root->position().z, 3);
    faults.clear();
    for (const auto& check : lines->type().checks) check(*lines, faults);
    EXPECT_EQ(faults, std::vector<std::string>{"the crop lines need at least one model (modelProcedurals)"});
}

// The section needs 100 / 5 = 20 copies and the pool has 15, so 5 places stay empty and are
// counted as holes. The root still moves the full 100, because the move depends on segments and
// not on plants laid.
TEST_F(Lines, ADryPoolLeavesGapsAndTheSectionStillMovesOnAndTheSetUpCheckSaysSo) {
    build();
    model(plant("Maize", 15), 1, 5);
    frames();
    meet("CultureGenerator");
    EXPECT_EQ(shown(plants[0]).size(), 15u);
    EXPECT_EQ(lines->holes(), 5);
    EXPECT_FLOAT_EQ(root->position().z, 103);
    std::vector<std::string> faults;
    for (const auto& check : lines->type().checks) check(*lines, faults);
    EXPECT_EQ(faults, std::vector<std::string>{"the pool holds 15 copies of Maize; one section needs 20"});
}

TEST_F(Lines, AHarvesterInAFieldOfLinesKeepsItsEndMarkerAheadWhileItTrails) {
    build();
    model(plant("Maize", 40), 1, 5);
    SceneObject* end = engine.createObject("EndMarker");
    harvester->posEnd = end;
    engine.createObject("AI")->addComponent<AIManager>();  // forwardOffset 20
    harvester->myPositionRace = 3;
    harvester->object().setPosition(Vec3(0, 0, 50));
    frames(32);  // the start, then the first half-second check
    // The marker is put ahead by the race position times the offset: in third place, 60 beyond the
    // harvester's 50.
    EXPECT_FLOAT_EQ(end->position().z, 50 + 3 * 20);
    harvester->myPositionRace = 1;  // leading, without a grid: the marker stays
    harvester->object().setPosition(Vec3(0, 0, 80));
    // Another 31 frames pass the next half-second check, and the marker keeps its 110 although the
    // harvester is now at 80.
    frames(31);
    EXPECT_FLOAT_EQ(end->position().z, 110);
}

}  // namespace
}  // namespace fr::test
