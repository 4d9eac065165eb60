/*
 * Exercises a rival's train of loaders, its driving and its contact with crops. Most tests lay out
 * a train with setTrain or makeRival, then either call a method directly or let engine frames run
 * the timers, and compare the levels, platformIndex and positions that result. One rule returns
 * throughout: platformIndex is the number of loaders minus one. Destroyed loaders leave only at
 * the end of a frame, so a frame must pass before loaders are counted across the engine. Random
 * results are controlled by choosing a seed and drawing from a separate or copied generator first.
 */
#include "rivals/ai_movement.hpp"

#include <gtest/gtest.h>

#include <map>

#include "platform/physics/collision.hpp"
#include "rivals/ai_trigger.hpp"
#include "rivals/rival_fixture.hpp"

namespace fr::test {
namespace {

// A rival with nine platforms, so its index can run from 0 to 8. It is made active by hand because
// Merge changes nothing on an inactive rival.
struct RivalTrain : RivalScene {
    SceneObject* rivalLoader = nullptr;
    AIMovement* rival = nullptr;
    RivalTrain() {
        rivalLoader = makeRivalLoaderTemplate();
        rival = makeRival("Rival", Vec3(0), rivalLoader, 9);
        rival->isActive = true;
    }
};

// One call merges one pair: the lowest level that occurs twice, whether or not the two are
// neighbours. The earlier loader goes and the later one rises by a level. Level 10 is the top and
// never pairs.
TEST_F(RivalTrain, MergesTheFirstPairOfTheLowestLevel) {
    struct Row {
        std::vector<int> before;
        std::vector<int> after;
        int survivor;  // index in `before` of the loader that rose; -1: no merge
    };
    // In {3, 0, 3} the loader at index 0 goes and the one at index 2 rises, which gives {0, 4}. In
    // {1, 0, 1, 0} the zeros merge first, and the three ones that result stay, since a call stops
    // after one merge.
    const Row rows[] = {
        {{0, 0}, {1}, 1},           {{1, 0, 1, 0}, {1, 1, 1}, 3},
        {{10, 10}, {10, 10}, -1},   {{2, 2, 0, 1, 1}, {2, 2, 0, 2}, 4},
        {{3, 0, 3}, {0, 4}, 2},     {{9, 9, 10}, {10, 10}, 1},
        {{0, 1, 2}, {0, 1, 2}, -1},
    };
    for (const Row& r : rows) {
        // Loaders of the row before must go, or they would be included in the engine-wide count
        // that ends this row.
        for (const auto& l : rival->loaders) engine.destroy(&l->object());
        rival->loaders.clear();
        setTrain(*rival, rivalLoader, r.before);
        // Merge takes an entry out of rival->loaders, so the survivor can be found by its old
        // index only in a copy taken beforehand.
        const std::vector<Handle<Loader_IA>> before = rival->loaders;
        // Asked before Merge, because the merge itself may use up the only pair.
        const bool canMerge = rival->CanMerge();
        rival->Merge();
        EXPECT_EQ(canMerge, r.survivor >= 0);
        EXPECT_EQ(levels(*rival), r.after) << ::testing::PrintToString(r.before);
        if (r.survivor < 0) {
            EXPECT_EQ(rival->platformIndex, static_cast<int>(r.before.size()) - 1);
            continue;
        }
        // One platform less; the train laid out again from the reel.
        EXPECT_EQ(rival->platformIndex, static_cast<int>(r.before.size()) - 2);
        EXPECT_TRUE(rival->platforms[static_cast<std::size_t>(rival->platformIndex)].platform->activeSelf());
        const Loader_IA* risen = before[static_cast<std::size_t>(r.survivor)].get();
        ASSERT_NE(risen, nullptr);
        EXPECT_TRUE(risen->loadersPrefabs[static_cast<std::size_t>(risen->level)]->activeSelf());
        // Slots are 0.15 apart towards negative x with no gap where the merged loader was: the
        // third loader sits at -0.3.
        for (std::size_t a = 0; a < rival->loaders.size(); ++a)
            EXPECT_EQ(rival->loaders[a]->object().localPosition(), Vec3(-0.15f * static_cast<float>(a), 0, 0));
        step();  // the first of the pair goes at the end of the frame
        EXPECT_EQ(engine.findComponents<Loader_IA>(true).size(), rival->loaders.size());
    }
}

// CanMerge looks only at the levels, while Merge also needs isActive. A true answer from the first
// therefore does not promise a change by the second.
TEST_F(RivalTrain, InactiveRivalFindsItsPairButMergesNothing) {
    setTrain(*rival, rivalLoader, {0, 0});
    rival->isActive = false;
    EXPECT_TRUE(rival->CanMerge());
    rival->Merge();
    EXPECT_EQ(levels(*rival), (std::vector<int>{0, 0}));
    EXPECT_EQ(rival->platformIndex, 1);
}

TEST_F(RivalTrain, TimersOfAnInactiveRivalNeitherGrowNorMerge) {
    setTrain(*rival, rivalLoader, {0, 0});
    rival->isActive = false;
    run(60 * 90);  // growth draws from 30 s on, merges from 35 s on
    EXPECT_EQ(levels(*rival), (std::vector<int>{0, 0}));
    EXPECT_EQ(rival->platformIndex, 1);
    // Active, the same timers grow the train and merge it.
    rival->isActive = true;
    bool grew = false, merged = false;
    // One minute of frames. The size is compared across a single frame, so growth in one frame and
    // a merge in another are both noticed even if the final size equals the first.
    for (int i = 0; i < 60 * 60; ++i) {
        const std::size_t n = rival->loaders.size();
        run();
        grew = grew || rival->loaders.size() > n;
        merged = merged || rival->loaders.size() < n;
    }
    EXPECT_TRUE(grew);
    EXPECT_TRUE(merged);
    EXPECT_EQ(rival->platformIndex, static_cast<int>(rival->loaders.size()) - 1);
}

// With the rival turned by 90 degrees, its own x axis no longer lies along world x. A layout along
// the local axis would move the second loader in z and fail the checks below.
TEST_F(RivalTrain, FreshTrainMakesPlatformIndexPlusOneLoadersAlongWorldX) {
    rival->object().setRotation(eulerToQuat(Vec3(0, 90, 0)));  // facing world +x
    setTrain(*rival, rivalLoader, {3, 3, 3});
    for (std::uint64_t seed = 1;; ++seed) {
        engine.random().setSeed(seed);
        // A copy of the generator shows the draw that RandomLoadersCount will make first, without
        // using it up. About one seed in nine gives index 1, and the limit of 1000 keeps a failed
        // search from running on.
        Random next = engine.random();
        if (next.rangeInclusive(0, 8) == 1) break;
        ASSERT_LT(seed, 1000u);
    }
    // Index 1: two loaders of the template's level and no merge pass, though they pair.
    EXPECT_EQ(rival->RandomLoadersCount(), 0);
    EXPECT_EQ(rival->platformIndex, 1);
    EXPECT_EQ(levels(*rival), (std::vector<int>{0, 0}));
    const Vec3 reel = rival->rotatives->position();
    EXPECT_NEAR(rival->loaders[1]->object().position().x, reel.x - 0.15f, 1e-5f);
    EXPECT_NEAR(rival->loaders[1]->object().position().z, reel.z, 1e-5f);
    EXPECT_EQ(rival->loaders[1]->harvesterIA.get(), rival);
    EXPECT_EQ(rival->loaders[1]->object().parent(), rival->rotatives.get());
    // The reel moves to the anchor of the platform that was drawn, here platform 1.
    EXPECT_EQ(rival->rotatives->localPosition(), rival->platforms[1].rotativePos->localPosition());
    step();
    EXPECT_EQ(engine.findComponents<Loader_IA>(true).size(), 2u);  // the old train is gone
}

TEST_F(RivalTrain, FreshTrainPassesAreDrawnAgainBeforeEachFurtherPass) {
    // Loaders of level 10 never merge: the index stays, so the bound is drawn from 2 to index + 2.
    SceneObject* topLevel = makeRivalLoaderTemplate(10, "TopLoader");
    rival->LoaderPrefab = topLevel;
    std::map<int, std::pair<int, int>> passRange;  // index → lowest, highest passes seen
    for (std::uint64_t seed = 1; seed <= 600; ++seed) {
        engine.random().setSeed(seed);
        const int passes = rival->RandomLoadersCount();
        // A frame of zero length removes the destroyed loaders without moving time forward, so
        // timers come no nearer.
        engine.frame(0);  // the old train goes
        const int index = rival->platformIndex;
        ASSERT_EQ(static_cast<int>(rival->loaders.size()), index + 1);
        // The first result for an index sets both ends of its range; later ones can only widen it.
        auto [it, fresh] = passRange.try_emplace(index, passes, passes);
        it->second.first = std::min(it->second.first, passes);
        it->second.second = std::max(it->second.second, passes);
    }
    ASSERT_EQ(passRange.size(), 9u);
    for (const auto& [index, range] : passRange) {
        // Indices 0 and 1 get no pass. From index 2 on, the lowest possible bound is 2, so two
        // passes are the least.
        if (index < 2) {
            EXPECT_EQ(range, std::make_pair(0, 0)) << index;
        } else {
            EXPECT_EQ(range.first, 2) << index;
            EXPECT_LE(range.second, index + 2) << index;
        }
    }
    // Seven passes at index 5 take five high draws in a row (about one train in 65).
    int most = 0;
    // Each bound is drawn from 2 to 7. Passes three to seven need bounds above 2, 3, 4, 5 and 6 in
    // turn, with chances 5/6, 4/6, 3/6, 2/6 and 1/6, together 120 in 7776.
    for (std::uint64_t seed = 1; seed <= 20000 && most < 7; ++seed) {
        engine.random().setSeed(seed);
        Random next = engine.random();
        if (next.rangeInclusive(0, 8) != 5) continue;
        most = std::max(most, rival->RandomLoadersCount());
        engine.frame(0);
    }
    EXPECT_EQ(most, 7);

    // Level 0 with index 5: six loaders; each merge lowers the index, and with it the bound.
    rival->LoaderPrefab = rivalLoader;
    // Two passes turn six zeros into {1, 1, 0, 0} and leave index 3. A third gives {1, 1, 1} with
    // index 2, where the bound can still reach 4. A fourth gives {2, 1} with index 1, where the
    // bound is at most 3, so a fifth cannot happen.
    const std::map<int, std::vector<int>> byPasses = {{2, {1, 1, 0, 0}}, {3, {1, 1, 1}}, {4, {2, 1}}};
    std::map<int, int> seen;
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        engine.random().setSeed(seed);
        Random next = engine.random();
        if (next.rangeInclusive(0, 8) != 5) continue;
        const int passes = rival->RandomLoadersCount();
        engine.frame(0);
        ASSERT_TRUE(byPasses.count(passes)) << passes;
        EXPECT_EQ(levels(*rival), byPasses.at(passes)) << passes;
        EXPECT_EQ(rival->platformIndex, static_cast<int>(rival->loaders.size()) - 1);
        ++seen[passes];
    }
    EXPECT_EQ(seen.size(), 3u);
}

// With nine platforms the index is drawn from 0 to 8; with none there is no valid range to draw
// from. The index stays 0, and the train still gets its one loader.
TEST_F(RivalTrain, RivalWithoutPlatformsSkipsTheDrawAndKeepsItsIndex) {
    rival->platforms.clear();
    rival->platformIndex = 0;
    EXPECT_EQ(rival->RandomLoadersCount(), 0);
    EXPECT_EQ(rival->platformIndex, 0);
    EXPECT_EQ(rival->loaders.size(), 1u);
}

TEST_F(RivalScene, DrivesAtTheCoordinatorsSpeedWithWheelsAndProgress) {
    buildRace();
    SceneObject* end = engine.createObject("End");
    end->setPosition(Vec3(3, 0, 110));
    AIMovement* rival = makeRival("Rival", Vec3(3, 0, 10), makeRivalLoaderTemplate());
    rival->posEnd = end;
    SceneObject* fill = engine.createObject("Fill", rival->childRoot.get());
    rival->fillPlane = fill;
    step();
    holdPlayer();
    // Keeps the view check from switching the rival off while it drives.
    coordinator->forwardView = 1000;
    coordinator->currentPosition = 1;  // no activations
    step(150);                         // distanceTotal is measured 3 s after the start, where the rival stands
    EXPECT_FLOAT_EQ(rival->distanceTotal, 100);
    coordinator->harvestsSpeed = 2;
    rival->isActive = true;
    step(50);  // one second
    // At 1.5 units per second the rival goes from z 10 to 11.5 in this second. Its progress is 1.5
    // of the total 100, which the fill plane shows as a y scale of 0.015.
    EXPECT_FLOAT_EQ(rival->speed, 1.5f);
    EXPECT_NEAR(rival->object().position().z, 11.5f, 1e-4f);
    EXPECT_NEAR(rival->wheels[0]->localEulerAngles().x, 90, 1e-2f);
    EXPECT_NEAR(fill->localScale().y, 0.015f, 1e-4f);
    // A bump into a slower rival slows it for one step only.
    AIMovement* slower = makeRival("Slower", Vec3(0), makeRivalLoaderTemplate(0, "L2"));
    slower->speed = 0.5f;
    auto* sensor = engine.createObject("Sensor", &rival->object())->addComponent<AITrigger>();
    sensor->myHarvest = rival;
    Collision bump;
    bump.object = &slower->object();
    // The sensor is called directly, so the result does not depend on physics finding an overlap.
    // The rival takes over the slower one's speed of 0.5.
    sensor->onCollisionEnter(bump);
    EXPECT_EQ(rival->speed, 0.5f);
    bump.object = end;  // no rival there
    rival->speed = 1.5f;
    sensor->onCollisionEnter(bump);
    EXPECT_EQ(rival->speed, 1.5f);
    rival->speed = 0.5f;
    // The next step sets the speed from the coordinator again, which ends the slowdown.
    step();
    EXPECT_EQ(rival->speed, 1.5f);
}

// The limit is strict: a rival exactly 35 from the player stays, one at 35.5 goes. The distance
// counts sideways too, as both stand beside the player in x.
TEST_F(RivalScene, ViewCheckEveryFifthFrameSwitchesOffPastForwardView) {
    buildRace();
    step();
    holdPlayer();
    coordinator->currentPosition = 1;   // no activations
    coordinator->harvestsSpeed = 0.5f;  // rivals stand still
    const Vec3 player = harvester().object().position();
    AIMovement* atEdge = makeRival("AtEdge", player + Vec3(35, 0, 0), makeRivalLoaderTemplate());
    AIMovement* beyond = makeRival("Beyond", player + Vec3(-35.5f, 0, 0), makeRivalLoaderTemplate(0, "L2"));
    // No activation runs in this test, so the flag and the visible root are both set by hand.
    for (AIMovement* r : {atEdge, beyond}) {
        r->isActive = true;
        r->childRoot->setActive(true);
    }
    // Lines the test up with the five-frame cycle, so the steps without a check can be counted
    // exactly.
    ASSERT_TRUE(stepUntil([&] { return engine.time().frameCount % 5 == 1; }));
    for (int i = 0; i < 4; ++i) {
        step();  // frames 1 … 4 past a multiple of 5: no check
        EXPECT_TRUE(beyond->isActive);
    }
    step();  // a frame whose count is a multiple of 5
    EXPECT_FALSE(beyond->isActive);
    EXPECT_FALSE(beyond->childRoot->activeSelf());
    EXPECT_FLOAT_EQ(beyond->distanceHarvest, 35.5f);
    EXPECT_TRUE(atEdge->isActive);
    EXPECT_FLOAT_EQ(atEdge->distanceHarvest, 35);
    step(20);
    EXPECT_TRUE(atEdge->isActive);
}

struct RivalCropContact : RivalScene {
    SceneObject* rivalLoader = nullptr;
    AIMovement* rival = nullptr;
    RivalCropContact() {
        rivalLoader = makeRivalLoaderTemplate();
        rival = makeRival("Rival", Vec3(0), rivalLoader);
    }
    // The collider and the tag sit on the root and the visible part is its first child, so hiding
    // the child leaves the root active. regrowth() needs that child.
    BoxCollider* plant(const std::string& tag = "Maize", bool withChild = true) {
        SceneObject* root = engine.createObject("Plant");
        root->setTag(tag);
        if (withChild) engine.createObject("Visible", root);
        return root->addComponent<BoxCollider>();
    }
    // Seconds until the plant's child shows again, in frames of 1/100 s.
    double regrowth(BoxCollider& p) {
        const double from = engine.time().time;
        // Stops after 30 seconds, so a plant that never grows back fails the time comparison
        // instead of hanging the test.
        for (int i = 0; i < 3000 && !p.object().child(0)->activeSelf(); ++i) engine.frame(0.01);
        return engine.time().time - from;
    }
};

TEST_F(RivalCropContact, BodyHidesThePlantsChildFor12MinusSpeedSeconds) {
    struct Row {
        float speed;
        double seconds;
    };
    // Speed 1.5 gives 12 - 1.5 = 10.5 seconds. At 12 the wait is zero and at 20 it would be
    // negative; both plants show again in the next frame, hence 0.01. The tolerance is one frame
    // and a little rounding.
    for (Row r : {Row{1.5f, 10.5}, Row{1, 11}, Row{11.5f, 0.5}, Row{12, 0.01}, Row{20, 0.01}}) {
        BoxCollider* p = plant();
        rival->speed = r.speed;
        rival->onTriggerEnter(*p);
        EXPECT_TRUE(p->object().activeSelf());  // the root stays: only the visible child goes
        EXPECT_FALSE(p->object().child(0)->activeSelf());
        EXPECT_NEAR(regrowth(*p), r.seconds, 0.011) << r.speed;
    }
    // Another tag, or a plant without a child: nothing.
    BoxCollider* other = plant("EndLine");
    rival->onTriggerEnter(*other);
    EXPECT_TRUE(other->object().child(0)->activeSelf());
    BoxCollider* bare = plant("Maize", false);
    rival->onTriggerEnter(*bare);
    EXPECT_TRUE(bare->object().activeSelf());
}

TEST_F(RivalCropContact, LoaderContactsNeedTheirRivalAndOutliveTheLoader) {
    // No frame has run since the copy was made, so the loader has not yet looked for its rival and
    // harvesterIA is still empty.
    auto* loader = engine.instantiate(*rivalLoader, rival->rotatives.get())->getComponent<Loader_IA>();
    // No rival behind the loader: not even the hide.
    BoxCollider* p = plant();
    loader->onTriggerEnter(*p);
    EXPECT_TRUE(p->object().child(0)->activeSelf());
    // A finished rival's loaders ignore crops.
    loader->harvesterIA = rival;
    rival->Finish = true;
    loader->onTriggerEnter(*p);
    EXPECT_TRUE(p->object().child(0)->activeSelf());
    rival->Finish = false;
    BoxCollider* notMaize = plant("Untagged");
    loader->onTriggerEnter(*notMaize);
    EXPECT_TRUE(notMaize->object().child(0)->activeSelf());
    // The plant grows back at the rival's speed, even once a fresh train has destroyed the loader.
    rival->speed = 2;
    loader->onTriggerEnter(*p);
    EXPECT_FALSE(p->object().child(0)->activeSelf());
    // The regrowth must not depend on the loader that started it. It still comes after 12 - 2 = 10
    // seconds, with the loader gone from the first frame on.
    engine.destroy(&loader->object());
    EXPECT_NEAR(regrowth(*p), 10, 0.011);
}

TEST_F(RivalCropContact, LoaderFindsItsRivalAtTheRootAndPlaysItsHarvestEffectEvery3Seconds) {
    rival->childRoot->setActive(true);
    SceneObject* copy = engine.instantiate(*rivalLoader, rival->rotatives.get());
    auto* loader = copy->getComponent<Loader_IA>();
    loader->feedbackHarvest = copy->addComponent<FeedbackPlayer>();
    // The loader's start runs in this frame and finds the rival above it in the hierarchy.
    engine.frame(0.01);
    EXPECT_EQ(loader->harvesterIA.get(), rival);
    int plays = 0;
    for (int i = 0; i < 1000; ++i) {  // 10 s
        const bool before = loader->feedbackHarvest->isPlaying();
        engine.frame(0.01);
        // Counts only changes from silent to playing, so an effect that lasts several frames
        // counts once. The next play would come at 12 seconds, after the loop ends.
        plays += !before && loader->feedbackHarvest->isPlaying();
    }
    EXPECT_EQ(plays, 3);  // at 3, 6 and 9 seconds
}

TEST(RivalSetup, EveryRivalNeedsAPlatformAndElevenLoaderModels) {
    RivalWorld w;
    AIMovement* sound = w.makeRival("Sound", Vec3(0), w.makeRivalLoaderTemplate());
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(setupFaults(*sound).empty()) << setupFaults(*sound).front();
    SceneObject* shortTemplate = w.makeRivalLoaderTemplate(0, "Short");
    auto* shortLoader = shortTemplate->getComponent<Loader_IA>();
    shortLoader->loadersPrefabs.pop_back();
    EXPECT_TRUE(mentions(setupFaults(*shortLoader), "11 level models"));
    // Zero platforms and a template with one model removed give two faults at once. Both must be
    // reported, so the first may not hide the second.
    AIMovement* bad = w.makeRival("Bad", Vec3(0), shortTemplate, 0);
    const auto faults = setupFaults(*bad);
    EXPECT_TRUE(mentions(faults, "at least one platform"));
    EXPECT_TRUE(mentions(faults, "has 10 level models"));
    bad->LoaderPrefab = w.engine.createObject("NoLoader");
    EXPECT_TRUE(mentions(setupFaults(*bad), "Loader_IA"));
}

}  // namespace
}  // namespace fr::test
