// The showcase field: the two blocks and the seam, the crop-look switch at the first loader,
// the bounded header rebuild, a late harvester, and the presenter's key and speed.

#include "fields/criative_cultures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shop_fixture.hpp"
#include "fields/change_culture_criative.hpp"
#include "fields/creative_destroy_machine.hpp"
#include "fields/object_pooler.hpp"
#include "platform/animation/animator.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/physics/components/box_collider.hpp"
#include "race/harvester_movement.hpp"
#include "race/loader.hpp"

namespace fr::test {
namespace {

const std::vector<Color> kColours = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};

// A showcase field with two crops, two pivots and a presenter; harvester() is separate so that a
// test can add it late or leave it out. The showcase lays its blocks about one second in, so tests
// run 61 frames before they ask for seam().
struct ShowcaseWorld {
    Engine engine;
    ObjectPooler* pool = nullptr;
    CriativeCultures* mode = nullptr;
    SceneObject* maize = nullptr;
    SceneObject* sunflower = nullptr;
    SceneObject* pivot1 = nullptr;
    SceneObject* pivot2 = nullptr;
    CreativeDestroyMachine* presenter = nullptr;
    ShowcaseWorld() { engine.log().setEcho(nullptr); }
    int logged(const std::string& line) {
        int n = 0;
        for (const std::string& l : engine.log().recent()) n += l == line ? 1 : 0;
        return n;
    }

    // A laid block takes 360 plants, so 400 copies of each crop leave no gaps.
    SceneObject* plant(const std::string& name) {
        SceneObject* p = engine.createTemplate(name);
        p->setTag("Maize");
        engine.createTemplate("Plant", p);
        pool->itemsToPool.push_back(ObjectPoolItem{p, 400, false});
        return p;
    }
    void build() {
        pool = engine.createObject("Pool")->addComponent<ObjectPooler>();
        maize = plant("Maize");
        sunflower = plant("Sunflower");
        SceneObject* field = engine.createObject("Showcase");
        mode = field->addComponent<CriativeCultures>();
        pivot1 = engine.createObject("Pivot1", field);
        pivot1->setPosition(Vec3(0, 0, 3));
        // The second pivot is left at the origin, as the showcase places it itself when it lays
        // the blocks.
        pivot2 = engine.createObject("Pivot2", field);
        SceneObject* line1 = engine.createObject("Line1", pivot1);
        line1->setLocalPosition(Vec3(8.25f, 0, 0));
        SceneObject* line2 = engine.createObject("Line2", pivot2);
        line2->setLocalPosition(Vec3(8.25f, 0, 0));
        mode->culture1 = maize;
        mode->culture2 = sunflower;
        mode->culture1Index = 0;
        mode->culture2Index = 1;
        mode->culturePivot1 = pivot1;
        mode->culturePivot2 = pivot2;
        mode->cultureLine1 = line1;
        mode->cultureLine2 = line2;
        presenter = engine.createObject("Presenter")->addComponent<CreativeDestroyMachine>();
        presenter->feels = logHook("feels");
        bindHooks(*presenter);
    }
    // A harvester with three crop looks: header roots of `children[i]` animated children.
    HarvesterMovement* harvester(std::vector<int> children = {2, 2, 2}) {
        SceneObject* h = engine.createObject("Harvester");
        auto* m = h->addComponent<HarvesterMovement>();
        m->minSpeed = m->curSpeed = m->maxSpeed = 0;
        m->curLevel = -1;  // keeps its own look: the showcase sets it
        // Header roots and dust start hidden, one of each per crop look, so whatever is active
        // later was switched on by the showcase.
        for (std::size_t i = 0; i < children.size(); ++i) {
            SceneObject* root = engine.createObject("Header" + std::to_string(i), h);
            root->setActive(false);
            for (int c = 0; c < children[i]; ++c) engine.createObject("Crop", root)->addComponent<Animator>();
            m->cultureHarvestRootCulture.push_back(root);
            SceneObject* dust = engine.createObject("Dust" + std::to_string(i), h);
            dust->setActive(false);
            m->particles.push_back(dust);
        }
        m->colorsFillplane = kColours;
        SceneObject* plane = engine.createObject("FillPlane", h);
        engine.createObject("Grain", plane)->addComponent<MeshRenderer>();
        m->fillPlane = plane;
        return m;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    int shown(const SceneObject* prefab) {
        int n = 0;
        for (const ObjectRef& o : pool->pooledObjects)
            if (o->activeSelf() && o->name() == prefab->name() + "(Clone)") ++n;
        return n;
    }
    ChangeCultureCriative* seam() {
        // The trigger object is made when the blocks are laid, so before that the search gives
        // null.
        SceneObject* t = engine.findObject("triggerChangeCulture");
        return t ? t->getComponent<ChangeCultureCriative>() : nullptr;
    }
    static std::vector<bool> roots(const HarvesterMovement& h) {
        std::vector<bool> out;
        for (const ObjectRef& r : h.cultureHarvestRootCulture) out.push_back(r->activeSelf());
        return out;
    }
    static std::vector<bool> dust(const HarvesterMovement& h) {
        std::vector<bool> out;
        for (const ObjectRef& r : h.particles) out.push_back(r->activeSelf());
        return out;
    }
    static Color fill(const HarvesterMovement& h) {
        return h.fillPlane->getComponentInChildren<MeshRenderer>()->getColor("_BaseColor");
    }
    // A loader of the train entering the seam's trigger (its collider on a child of the loader's root).
    void loaderEnters(ChangeCultureCriative& s) {
        // The Loader is on the parent and the collider on the child, so the seam has to look up
        // from the collider to recognise a loader.
        SceneObject* loader = engine.createObject("Loader");
        loader->addComponent<Loader>();
        SceneObject* box = engine.createObject("Box", loader);
        s.onTriggerEnter(*box->addComponent<BoxCollider>());
    }
};

struct Showcase : ::testing::Test, ShowcaseWorld {};

TEST_F(Showcase, OneSecondInBothBlocksAreLaidEndToEndWithTheSeamTriggerBeforeTheSeam) {
    build();
    harvester();
    // 59 frames are just under one second and 61 just over, which brackets the moment of laying.
    frames(59);
    EXPECT_EQ(seam(), nullptr);
    EXPECT_EQ(shown(maize), 0);
    frames(2);
    ASSERT_NE(seam(), nullptr);
    EXPECT_EQ(pivot1->parent(), nullptr);
    EXPECT_EQ(pivot2->parent(), nullptr);
    // The second block starts at the seam, 3 + 45 = 48, and the trigger stands 1 before it, at 47.
    EXPECT_EQ(pivot2->position(), Vec3(0, 0, 48));
    const SceneObject& t = seam()->object();
    EXPECT_EQ(t.position(), Vec3(0, 0, 47));
    EXPECT_EQ(t.tag(), "ChangeCultureCriative");
    const auto* box = t.getComponent<BoxCollider>();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, Vec3(50, 10, 1));
    EXPECT_EQ(shown(maize), 12);  // a row of each block per wait
    EXPECT_EQ(shown(sunflower), 12);
    // A row is 12 plants, so a block of 360 is 30 rows; the 40 frames leave time for the other 29.
    frames(40);
    EXPECT_EQ(shown(maize), 360);
    EXPECT_EQ(shown(sunflower), 360);
    // Laid once: plants hidden later stay hidden.
    for (const ObjectRef& o : pool->pooledObjects) o->setActive(false);
    // Two more seconds would be enough for another laying, were the one-second wait to repeat.
    frames(120);
    EXPECT_EQ(shown(maize) + shown(sunflower), 0);
}

TEST_F(Showcase, TheFirstLoaderAtTheSeamSwitchesToTheSecondCropAndLaterOnesReapplyIt) {
    build();
    HarvesterMovement* h = harvester();
    frames(61);
    ChangeCultureCriative* s = seam();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(roots(*h), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(dust(*h), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(fill(*h), kColours[0]);
    EXPECT_EQ(presenter->harvesterMovement.get(), h);
    ASSERT_EQ(h->cultureHarvest.size(), 2u);
    // The header's animators are taken from the children of the active root, in child order.
    EXPECT_EQ(&h->cultureHarvest[0]->object(), h->cultureHarvestRootCulture[0]->child(0));

    // A collider without a Loader above it must not switch the crop, or the harvester's own body
    // could do so first.
    s->onTriggerEnter(*h->object().addComponent<BoxCollider>());  // the body: no loader
    EXPECT_FALSE(s->switched());
    loaderEnters(*s);
    // The second loader runs the look again but leaves curIndex at 1; raising it again would reach
    // look 2.
    loaderEnters(*s);
    EXPECT_TRUE(s->switched());
    EXPECT_EQ(s->curIndex, 1);  // raised once
    EXPECT_EQ(roots(*h), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(dust(*h), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(fill(*h), kColours[1]);
    EXPECT_EQ(&h->cultureHarvest[1]->object(), h->cultureHarvestRootCulture[1]->child(1));
}

TEST_F(Showcase, TheHeaderPlaysAtOneAndAHalfBelowSpeedTwoAndAtItsOwnSpeedFromTwo) {
    // Speed 2 is the limit: 1.9 plays at the fixed 1.5, while 2 and 6 play at 2 and 6.
    for (const auto& [speed, playback] : std::vector<std::pair<float, float>>{{1.9f, 1.5f}, {2, 2}, {6, 6}}) {
        SCOPED_TRACE(speed);
        ShowcaseWorld w;
        w.build();
        HarvesterMovement* h = w.harvester();
        w.frames(61);
        // The speed is set before the loader enters and no frame follows, so the playback comes
        // from the rebuild alone.
        h->curSpeed = speed;
        h->platformIndex = 1;
        w.loaderEnters(*w.seam());
        Animator* header = h->cultureHarvest[1].get();
        EXPECT_TRUE(header->object().activeSelf());
        EXPECT_FLOAT_EQ(header->speed, playback);
    }
}

TEST_F(Showcase, TheRebuildTakesNoMoreChildrenThanBothRootsHave) {
    build();
    mode->culture2Index = 2;  // the switch raises curIndex to 1, whose root has one child only
    // Root 1, which curIndex names after the switch, has one child, and root 2, which
    // culture2Index names, has three. The rebuild stops at the smaller count, so the list gets one
    // animator and no child is asked for that is not there.
    HarvesterMovement* h = harvester({2, 1, 3});
    frames(61);
    loaderEnters(*seam());
    EXPECT_EQ(seam()->curIndex, 1);
    ASSERT_EQ(h->cultureHarvest.size(), 1u);
    EXPECT_EQ(&h->cultureHarvest[0]->object(), h->cultureHarvestRootCulture[1]->child(0));
    // The set-up check names a harvester whose lists miss a crop index the showcase uses.
    mode->culture2Index = 3;
    std::vector<std::string> faults;
    for (const auto& check : mode->type().checks) check(*mode, faults);
    // Index 3 needs 3 + 1 = 4 entries, and the harvester's roots, dust and colours have three
    // each.
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0], "Harvester: cultureHarvestRootCulture has 3 entries; the showcase's crop indices need 4");
}

TEST_F(Showcase, WithoutAHarvesterTheLoadIsSkippedAndALaterOneGetsTheSwitchedLook) {
    build();
    frames(61);
    ChangeCultureCriative* s = seam();
    ASSERT_NE(s, nullptr);
    // The blocks and the seam are laid without a harvester, and the seam holds null until its
    // frame check finds one.
    EXPECT_EQ(s->harvest.get(), nullptr);
    HarvesterMovement* h = harvester();
    frames(2);
    EXPECT_EQ(s->harvest.get(), h);
    // Even before the switch the frame check gives a found harvester the second look; with
    // curIndex still at the first crop, that root is shown again beside the second's.
    EXPECT_EQ(roots(*h), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(dust(*h), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(s->switched());
    // A replaced harvester: the new one is found the next frame.
    engine.destroy(&h->object());
    // One frame passes before the new harvester is added, so the old one is gone when the search
    // runs again.
    frames(1);
    HarvesterMovement* next = harvester();
    frames(2);
    EXPECT_EQ(s->harvest.get(), next);
    EXPECT_EQ(fill(*next), kColours[1]);
}

TEST_F(Showcase, ThePresentersKeyFiresOncePerPressAndTheSpeedIsSet) {
    build();
    HarvesterMovement* h = harvester();
    frames(61);
    engine.input().queue(InputEvent{InputEvent::Type::KeyDown, CreativeDestroyMachine::kFeelsKey, {}, 0, ""});
    // The key stays down for five frames, and only the press itself fires the hook.
    frames(5);
    EXPECT_EQ(logged("feels"), 1);
    // Release and press arrive in the same frame and still count as a new press, so the hook fires
    // a second time.
    engine.input().queue(InputEvent{InputEvent::Type::KeyUp, CreativeDestroyMachine::kFeelsKey, {}, 0, ""});
    engine.input().queue(InputEvent{InputEvent::Type::KeyDown, CreativeDestroyMachine::kFeelsKey, {}, 0, ""});
    frames(1);
    EXPECT_EQ(logged("feels"), 2);
    presenter->ChangeSpeed(9);
    EXPECT_FLOAT_EQ(h->minSpeed, 9);
    h->genericFeel = logHook("generic");
    // The hook was given after the component was attached, so it has to be bound by hand before
    // the call.
    bindHooks(*h);
    presenter->CallGenericFeelHarvest();
    EXPECT_EQ(logged("generic"), 1);
}

}  // namespace
}  // namespace fr::test
