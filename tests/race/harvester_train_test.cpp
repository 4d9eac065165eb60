// The loader train: merges, the level of a bought loader, the layout on the reel, crop
// contacts and what they pay.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/stored_keys.hpp"
#include "platform/physics/components/box_collider.hpp"
#include "race/race_fixture.hpp"

namespace fr::test {
namespace {

// Kept apart from ::testing::Test so that a table test can make a fresh world for each row, while
// the fixtures below inherit it for single cases.
struct TrainWorld : RaceWorld {
    // A race started from a stored train.
    void startWith(const std::vector<int>& levels, int platformIndex) {
        // The train has to be in the store before build() and run(), since the race is loaded from
        // it. Loader count and platform index are separate keys; a train in step with its platform
        // has index = count − 1.
        keys::write(store(), keys::harvestLoadersCount, static_cast<std::int32_t>(levels.size()));
        for (std::size_t i = 0; i < levels.size(); ++i)
            keys::write(store(), keys::harvestLoaderLevel_, static_cast<std::int64_t>(i), levels[i]);
        keys::write(store(), keys::harvestPlatformIndex, platformIndex);
        build();
        run();
    }
    // Local x of each loader on the reel, in train order: the first at 0 and each next one 0.15
    // further to the negative side.
    std::vector<float> loaderX() {
        std::vector<float> out;
        for (const auto& l : harvester().loaders) out.push_back(l->object().localPosition().x);
        return out;
    }
};

struct Train : ::testing::Test, TrainWorld {};

// Three loaders of one level below the maximum become one loader of the next level. The last of
// the three survives in its place and the other two leave: in {1, 0, 1, 0, 0, 1} the zeros at 1, 3
// and 4 merge into index 4, giving {1, 1, 1, 1}. One call makes one merge, even when the result
// holds a new triple.
TEST(TrainMerge, MergesOfTheWorkedTrains) {
    struct Row {
        std::vector<int> before;
        std::vector<int> after;
        int survivor;  // index in `before` of the loader that carries the merged level; -1: no merge
    };
    const Row rows[] = {
        {{0, 0, 0}, {1}, 2},
        {{1, 0, 1, 0, 0, 1}, {1, 1, 1, 1}, 4},
        {{2, 2, 2, 1, 1}, {3, 1, 1}, 2},
        {{1, 1, 0, 0, 1, 0}, {1, 1, 1, 1}, 5},     // the lowest level first: indices 2, 3, 5
        {{10, 10, 10, 10}, {10, 10, 10, 10}, -1},  // maxLevel never merges
        {{3, 2, 1, 0, 2, 1}, {3, 2, 1, 0, 2, 1}, -1},
    };
    for (const Row& r : rows) {
        TrainWorld t;
        t.startWith(r.before, static_cast<int>(r.before.size()) - 1);
        // Copied before the merge, because the harvester's own list shrinks and the survivor's old
        // index no longer holds afterwards.
        const std::vector<Handle<Loader>> before = t.harvester().loaders;
        EXPECT_EQ(t.driver->CanMerge(), r.survivor >= 0);
        t.driver->Merge();
        EXPECT_EQ(t.loaderLevels(), r.after) << testing::PrintToString(r.before);
        // A merge takes two loaders away and so moves the platform down by two.
        EXPECT_EQ(t.harvester().platformIndex, static_cast<int>(r.after.size()) - 1);
        if (r.survivor >= 0) {
            // The merged level sits on the same Loader as before, not on a newly made one.
            EXPECT_TRUE(std::find(t.harvester().loaders.begin(), t.harvester().loaders.end(), before[r.survivor]) !=
                        t.harvester().loaders.end());
            EXPECT_TRUE(t.driver->loadersTemp.empty());
        }
        // The train closes up on the smaller platform's anchor.
        for (std::size_t a = 0; a < r.after.size(); ++a)
            EXPECT_FLOAT_EQ(t.loaderX()[a], -0.15f * static_cast<float>(a));
        t.run();  // A and B are gone at the end of the frame
        // Counts the loaders in the scene rather than in the list: the list is short at once,
        // while the two merged objects stay under the reel until the frame ends.
        int loadersLeft = 0;
        for (SceneObject* child : t.harvester().rotatives->children())
            loadersLeft += child->getComponent<Loader>() ? 1 : 0;
        EXPECT_EQ(loadersLeft, static_cast<int>(r.after.size()));
    }
}

// A train can have one loader more than its platform stands for, and then a merge would lower the
// platform from 1 to −1. The index has to stop at 0, or it would no longer name a platform.
TEST_F(Train, MergingAfterAStoreVisitNeverTakesThePlatformBelowZero) {
    startWith({0, 0}, 1);
    std::vector<std::pair<std::vector<int>, int>> seen;
    const auto note = [&] { seen.emplace_back(loaderLevels(), harvester().platformIndex); };
    harvester().BuyDrawbar();
    driver->Merge();
    note();
    // The store and back: the saved train of one is loaded as two, still on platform 0.
    driver->SaveHarvest();
    driver->SetHarvest();
    run();
    note();
    // {1, 0} on platform 0 becomes {1, 0, 0, 0} on platform 2, and the merge brings it to {1, 1}
    // on 0.
    for (int i = 0; i < 2; ++i) harvester().BuyDrawbar();
    driver->Merge();
    note();
    for (int i = 0; i < 3; ++i) harvester().BuyDrawbar();
    driver->Merge();
    note();
    // Three loaders on platform 1: here 1 − 2 is held at 0.
    driver->Merge();
    note();
    const std::vector<std::pair<std::vector<int>, int>> expected{
        {{1}, 0}, {{1, 0}, 0}, {{1, 1}, 0}, {{1, 1, 1}, 1}, {{2}, 0},
    };
    EXPECT_EQ(seen, expected);
    // In step with its platform again: the next drawbar makes two loaders on platform 1.
    harvester().BuyDrawbar();
    EXPECT_EQ(harvester().platformIndex, 1);
    EXPECT_EQ(loaderLevels(), (std::vector<int>{2, 0}));
}

// With n loaders and P platforms, a new loader starts at level 0 unless the train is nearly full
// (n > P − 3), has at least 4 loaders and holds no triple; then it copies the last level, so that
// the last places can still lead to a merge. For {4, 5, 6, 7} and P = 5, 4 > 2 and there is no
// triple, so the level is 7.
TEST(NewLoaderRule, LevelOfABoughtLoader) {
    struct Row {
        std::vector<int> train;
        bool triple;
        int platforms;
        int level;
        bool asked;  // whether the triple search ran
    };
    const Row rows[] = {
        {{0, 0, 1, 2, 3}, false, 8, 0, false},    // 5 is not above P − 3
        {{3, 2, 1, 0, 2, 1}, false, 8, 1, true},  // nearly full, no triple: the last level
        {{3, 2, 1, 0, 2, 1}, true, 8, 0, true},
        {{4, 5, 6}, false, 5, 0, true},  // above P − 3 but fewer than 4
        {{4, 5, 6, 7}, false, 5, 7, true},
        {{2, 0, 2}, false, 9, 0, false},
        {{}, false, 1, 0, true},  // a single platform: 0 > −2
    };
    for (const Row& r : rows) {
        bool asked = false;
        // back() on an empty vector is undefined, so the empty train passes 0.
        const int last = r.train.empty() ? 0 : r.train.back();
        const int level =
            HarvesterMovement::newLoaderLevel(static_cast<std::int64_t>(r.train.size()), r.platforms, last, [&] {
                // The search is handed over as a callback and must run only when the train is
                // nearly full; the flag records whether it did.
                asked = true;
                return r.triple;
            });
        EXPECT_EQ(level, r.level) << testing::PrintToString(r.train) << " P " << r.platforms;
        EXPECT_EQ(asked, r.asked) << testing::PrintToString(r.train);
    }
}

TEST_F(Train, DrawbarsLayTheTrainOutOnTheReel) {
    startWith({0, 0}, 1);  // a fresh start
    EXPECT_EQ(loaderX(), (std::vector<float>{0, -0.15f}));
    harvester().BuyDrawbar();
    HarvesterMovement& h = harvester();
    EXPECT_EQ(h.platformIndex, 2);
    EXPECT_TRUE(h.platforms[2].platform->activeSelf());
    EXPECT_FALSE(h.platforms[1].platform->activeSelf());
    // The reel moves to the anchor of the platform now shown, and the loaders hang under the reel,
    // so their own x values stay a plain multiple of the spacing.
    EXPECT_EQ(h.rotatives->localPosition(), h.platforms[2].rotativePos->localPosition());
    ASSERT_EQ(h.loaders.size(), 3u);
    const std::vector<float> x = loaderX();
    EXPECT_FLOAT_EQ(x[2], -0.3f);
    SceneObject& added = h.loaders[2]->object();
    EXPECT_EQ(added.parent(), h.rotatives.get());
    EXPECT_EQ(added.localRotation(), identityQuat());
    EXPECT_EQ(h.loaders[2]->level, 0);
    EXPECT_TRUE(h.loaders[2]->loadersPrefabs[0]->activeSelf());
    EXPECT_EQ(h.loaders[2]->harvester.get(), &h);
    // Nearly full, but level 0 has triples: the new loaders stay at level 0.
    for (int i = 0; i < 4; ++i) h.BuyDrawbar();
    EXPECT_EQ(loaderLevels(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    // A full train: nothing more.
    h.BuyDrawbar();
    h.BuyDrawbar();
    EXPECT_EQ(h.platformIndex, 8);
    // Seven loaders and two more drawbars make nine, the last at platform index 8. This further
    // purchase has to leave both the index and the loader count as they are.
    h.BuyDrawbar();
    EXPECT_EQ(h.platformIndex, 8);
    EXPECT_EQ(h.loaders.size(), 9u);
}

TEST_F(Train, NearlyFullTrainWithoutATripleCopiesTheLastLevel) {
    startWith({3, 2, 1, 0, 2, 1, 4}, 6);  // n 7 > 9 − 3
    harvester().BuyDrawbar();
    EXPECT_EQ(loaderLevels(), (std::vector<int>{3, 2, 1, 0, 2, 1, 4, 4}));
    harvester().BuyDrawbar();  // now 4, 4 and … still no triple: 4 again
    // This third 4 completes a triple, so the full train can be merged again.
    EXPECT_EQ(loaderLevels().back(), 4);
    EXPECT_EQ(harvester().platformIndex, 8);
}

struct Shortcuts : Train, ::testing::WithParamInterface<std::pair<Key, Key>> {};

// The top row's digits and the keypad's do the same.
TEST_P(Shortcuts, BuyADrawbarAndMergeForFree) {
    const auto [one, three] = GetParam();
    startWith({0, 0}, 1);
    // With no money at all, a shortcut that charged for the drawbar or the merge would show in the
    // final balance.
    wallet->Money = 0;
    engine.input().queue(InputEvent{InputEvent::Type::KeyDown, one, {}, 0, ""});
    run();
    EXPECT_EQ(loaderLevels(), (std::vector<int>{0, 0, 0}));
    // The first key is released before the second is pressed, so the second frame sees only the
    // merge key go down.
    engine.input().queue(InputEvent{InputEvent::Type::KeyUp, one, {}, 0, ""});
    engine.input().queue(InputEvent{InputEvent::Type::KeyDown, three, {}, 0, ""});
    run();
    EXPECT_EQ(loaderLevels(), (std::vector<int>{1}));
    EXPECT_EQ(wallet->Money, 0);
}

INSTANTIATE_TEST_SUITE_P(TopRowAndKeypad, Shortcuts,
                         ::testing::Values(std::pair{Key::Num1, Key::Num3}, std::pair{keypadKey(1), keypadKey(3)}));

TEST_F(Train, TheShopsDrawbarAndTheShowcaseStop) {
    startWith({0, 0}, 1);
    driver->BuyMoreDrawbar();
    EXPECT_EQ(loaderLevels(), (std::vector<int>{0, 0, 0}));
    std::vector<FeedbackPlayer*> effects;
    for (const auto& l : harvester().loaders) {
        // Goes through pointers to the three handle fields, so that each loader gets its own three
        // playing effects; the one call below has to stop them all.
        for (Handle<FeedbackPlayer>* field : {&l->feedbackStart, &l->feedbackBuyLoaders, &l->feedbackHarvest}) {
            *field = engine.createObject("Fx", &l->object())->addComponent<FeedbackPlayer>();
            (*field)->play();
            effects.push_back(field->get());
        }
    }
    harvester().StopLoaders_Creative();
    for (FeedbackPlayer* f : effects) EXPECT_FALSE(f->isPlaying());
}

struct CropWorld : TrainWorld {
    SceneObject* plant(const std::string& tag = "Maize") {
        SceneObject* p = engine.createObject("Maize(Clone)");
        p->setTag(tag);
        return p;
    }
    // Gives a plant a collider to pass straight to onTriggerEnter(), so the contact rules are
    // tested without a physics step.
    Collider& colliderOf(SceneObject* p) { return *p->addComponent<BoxCollider>(); }
};

struct CropContact : ::testing::Test, CropWorld {};

// A plant pays 50 × (level + 1) × (income + 1): level 2 with income 3 gives 50 × 3 × 4 = 600. The
// sum is in the store as soon as the contact is handled.
TEST(CropContactPayment, EachPlantPaysByIncomeAndLevelAndIsHidden) {
    struct Row {
        int level, income;
        float paid;
    };
    for (Row r : {Row{0, 0, 50}, Row{2, 0, 150}, Row{2, 3, 600}, Row{1, 15, 1600}}) {
        CropWorld t;
        t.startWith({r.level, 0}, 1);
        t.harvester().currentIncome = r.income;
        t.wallet->Money = 0;
        SceneObject* p = t.plant();
        t.harvester().loaders[0]->onTriggerEnter(t.colliderOf(p));
        EXPECT_EQ(t.wallet->Money, r.paid) << r.level << " " << r.income;
        EXPECT_FALSE(p->activeSelf());
        EXPECT_EQ(keys::read(t.store(), keys::Money), r.paid);
    }
}

TEST_F(CropContact, FirstContactOfEachLoaderStartsTheHarvest) {
    startWith({0, 0}, 1);
    HarvesterMovement& h = harvester();
    // Switched off first, so that finding it on shows that the contact did it; the same is done
    // again before the second contact, which must leave it off.
    h.trailRoot->setActive(false);
    Loader& first = *h.loaders[0];
    first.onTriggerEnter(colliderOf(plant()));
    EXPECT_TRUE(h.isHarvesting);
    EXPECT_TRUE(h.playingCultureAnimator);
    EXPECT_TRUE(h.trailRoot->activeSelf());
    EXPECT_TRUE(first.hasCollisionWithCulture);
    EXPECT_TRUE(h.trails[3]->emitting && h.trails[4]->emitting);  // platform 1
    // The start belongs to each loader by itself: the second has touched nothing yet.
    EXPECT_FALSE(h.loaders[1]->startedTrail());
    // Later contacts only pay, hide and shake.
    h.trailRoot->setActive(false);
    first.onTriggerEnter(colliderOf(plant()));
    EXPECT_FALSE(h.trailRoot->activeSelf());
    EXPECT_EQ(wallet->Money, 100);
}

// The tag and the end of the race are separate conditions: the rock fails the first, the late
// plant only the second. Neither is hidden, paid for or starts the harvest.
TEST_F(CropContact, NothingAfterTheFinishOrForOtherTags) {
    startWith({0, 0}, 1);
    wallet->Money = 0;
    SceneObject* rock = plant("Untagged");
    harvester().loaders[0]->onTriggerEnter(colliderOf(rock));
    EXPECT_TRUE(rock->activeSelf());
    harvester().Finish = true;
    SceneObject* late = plant();
    harvester().loaders[0]->onTriggerEnter(colliderOf(late));
    EXPECT_TRUE(late->activeSelf());
    EXPECT_EQ(wallet->Money, 0);
    EXPECT_FALSE(harvester().isHarvesting);
}

TEST_F(CropContact, PlantsReachTheLoaderTriggerThroughPhysics) {
    build();
    // The template gets its trigger box before the first frame, so that the loaders made from it
    // carry one.
    loaderTemplate->addComponent<BoxCollider>()->isTrigger = true;
    run();
    wallet->Money = 0;
    Loader& loader = *harvester().loaders[1];
    SceneObject* p = plant();
    p->setPosition(loader.object().position() + Vec3(0, 0, 0.3f));
    p->addComponent<BoxCollider>()->isTrigger = true;
    run(3);
    EXPECT_FALSE(p->activeSelf());
    // One payment at level 0: over three frames of contact, the hidden plant is not harvested
    // again.
    EXPECT_EQ(wallet->Money, 50);
    EXPECT_TRUE(harvester().isHarvesting);
}

}  // namespace
}  // namespace fr::test
