/*
 * Checks how ObjectPooler fills its list of copies and hands them out by name. Rows go in before
 * the first frame, the pool's start turns them into pooledObjects, and a consumer asks for a name
 * and shows the copy it gets. Whether a copy is free depends on its being inactive in the
 * hierarchy, not on a separate return call. The history tests therefore change visibility and
 * parents in many ways and compare the indexed answer of GetPooledObject with the plain search of
 * scanPooledObject after each step.
 */
#include "fields/object_pooler.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/reflect_impl.hpp"

using namespace fr;

namespace {

// Asks the pool in its own start, as the crop grid does when it lays its first block.
class EarlyConsumer : public Behaviour {
    FR_COMPONENT(EarlyConsumer)
public:
    SceneObject* got = nullptr;
    // SharedInstance is used without a null test, so a pool must have woken before this start
    // runs. The answer is kept as it was at that moment: a pool filled later would not change it.
    void start() override { got = ObjectPooler::SharedInstance->GetPooledObject("Maize(Clone)"); }
};

// A pool of Maize and Wheat copies beside a template of each, and a holder object that
// copies can be moved under and that can be hidden.
struct PoolWorld {
    // The raw pointers below refer to objects made by this engine and must not be used after it is
    // gone.
    Engine engine;
    SceneObject* maize;
    SceneObject* wheat;
    SceneObject* poolObject = nullptr;
    ObjectPooler* pool = nullptr;
    SceneObject* holder;

    // Leaves the pool out, so that a test can create a consumer first and prove that creation
    // order does not decide who starts first.
    PoolWorld() {
        engine.log().setEcho(nullptr);
        maize = engine.createTemplate("Maize");
        maize->setTag("Maize");
        engine.createTemplate("Plant", maize);
        wheat = engine.createTemplate("Wheat");
        holder = engine.createObject("Holder");
    }
    // Call this before copy() or indexOf(), which use the pool without a null test. The rows can
    // be set after addComponent because the list is filled only in the frame that follows.
    void makePool(std::vector<ObjectPoolItem> rows) {
        poolObject = engine.createObject("Pool");
        pool = poolObject->addComponent<ObjectPooler>();
        pool->itemsToPool = std::move(rows);
        engine.frame(0.02);  // the pool's start fills it
    }
    // Takes the position in pooledObjects and does not check its range.
    SceneObject* copy(int i) const { return pool->pooledObjects[static_cast<std::size_t>(i)].get(); }
    // The index of `object` in pooledObjects, -1 for null, -2 for an object not in the list.
    int indexOf(const SceneObject* object) const {
        // Null is sorted out first, so that a list entry whose reference reads null is not taken
        // for the answer.
        if (!object) return -1;
        for (std::size_t i = 0; i < pool->pooledObjects.size(); ++i)
            if (pool->pooledObjects[i].get() == object) return static_cast<int>(i);
        return -2;
    }
};

TEST(ObjectPooler, FillMakesHiddenChildCopiesInRowOrderAndFillsBeforeConsumersStart) {
    PoolWorld w;
    SceneObject* consumer = w.engine.createObject("Grid");  // created before the pool
    auto* early = consumer->addComponent<EarlyConsumer>();
    // The row without a template and the row with a count of -1 add nothing, so the list holds 2 +
    // 0 + 0 + 1 = 3 copies.
    w.makePool({{ObjectRef(w.maize), 2, false},
                {ObjectRef(), 5, true},
                {ObjectRef(w.wheat), -1, false},
                {ObjectRef(w.wheat), 1, false}});
    EXPECT_EQ(ObjectPooler::SharedInstance.get(), w.pool);
    ASSERT_EQ(w.pool->pooledObjects.size(), 3u);
    const char* names[] = {"Maize(Clone)", "Maize(Clone)", "Wheat(Clone)"};
    for (int i = 0; i < 3; ++i) {
        SceneObject* c = w.copy(i);
        EXPECT_EQ(c->name(), names[i]);
        // Copies from the fill hang under the pool's node; those made later on demand do not, as
        // the expansion test shows.
        EXPECT_EQ(c->parent(), w.poolObject);
        EXPECT_FALSE(c->activeSelf());
        EXPECT_FALSE(c->isTemplate());
    }
    EXPECT_EQ(w.copy(0)->child(0)->name(), "Plant");
    EXPECT_EQ(w.copy(0)->tag(), "Maize");
    // The consumer was created first and still got copy 0, so the whole fill ran before its start.
    EXPECT_EQ(early->got, w.copy(0));

    // A pool that wakes later takes over the scene-wide instance.
    SceneObject* second = w.engine.createObject("Pool2");
    // No frame is run here: the instance changes hands as soon as the component is added, before
    // the new pool has filled.
    auto* other = second->addComponent<ObjectPooler>();
    EXPECT_EQ(ObjectPooler::SharedInstance.get(), other);
}

TEST(ObjectPooler, NamesMatchWholeAndExactlyAndNeverCrossTemplates) {
    PoolWorld w;
    w.makePool({{ObjectRef(w.maize), 1, true}, {ObjectRef(w.wheat), 1, false}});
    // Covers the template's own name, wrong case, a trailing space, a doubled suffix and the
    // suffix alone. The Maize row may expand, so a loose match would show up either as a returned
    // copy or as a longer list.
    for (const char* name :
         {"Maize", "maize(Clone)", "Maize(clone)", "Maize(Clone) ", "Maize(Clone)(Clone)", "", "(Clone)"}) {
        EXPECT_EQ(w.pool->GetPooledObject(name), nullptr) << name;
    }
    EXPECT_EQ(w.pool->pooledObjects.size(), 2u);  // no expansion for a name the row does not give
    EXPECT_EQ(w.pool->GetPooledObject("Maize(Clone)"), w.copy(0));
    EXPECT_EQ(w.pool->GetPooledObject("Wheat(Clone)"), w.copy(1));
    // With every Wheat copy in use the free Maize copy is not handed out for Wheat.
    w.copy(1)->setActive(true);
    EXPECT_EQ(w.pool->GetPooledObject("Wheat(Clone)"), nullptr);
}

TEST(ObjectPooler, ReturnedCopyStaysFreeUntilShown) {
    PoolWorld w;
    w.makePool({{ObjectRef(w.maize), 3, false}});
    // Asking reserves nothing. A caller must show the copy before the next request for that name,
    // or both requests get the same object.
    SceneObject* first = w.pool->GetPooledObject("Maize(Clone)");
    EXPECT_EQ(w.pool->GetPooledObject("Maize(Clone)"), first);
    EXPECT_FALSE(first->activeInHierarchy());
    first->setActive(true);
    EXPECT_EQ(w.pool->GetPooledObject("Maize(Clone)"), w.copy(1));
}

TEST(ObjectPooler, ExpandableRowsGrowByOneTopLevelCopyPerRequestThatFindsNoneFree) {
    PoolWorld w;
    SceneObject* soy = w.engine.createTemplate("Soy");
    // The Wheat row starts empty, so Maize is at 0 and Soy at 1. New copies go to the end of the
    // list whatever their row: the requests below add Maize at 2 and 3, then Wheat at 4 and 5.
    w.makePool({{ObjectRef(w.maize), 1, true}, {ObjectRef(w.wheat), 0, true}, {ObjectRef(soy), 1, false}});
    ASSERT_EQ(w.pool->pooledObjects.size(), 2u);

    w.copy(0)->setActive(true);
    SceneObject* grown = w.pool->GetPooledObject("Maize(Clone)");
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(w.indexOf(grown), 2);
    EXPECT_EQ(grown->name(), "Maize(Clone)");
    // With no parent, a grown copy is not freed when the pool's node is hidden, unlike the copies
    // from the fill.
    EXPECT_EQ(grown->parent(), nullptr);
    EXPECT_FALSE(grown->activeSelf());
    EXPECT_EQ(w.pool->GetPooledObject("Maize(Clone)"), grown);  // still free: no second copy
    EXPECT_EQ(w.pool->pooledObjects.size(), 3u);
    grown->setActive(true);
    EXPECT_EQ(w.indexOf(w.pool->GetPooledObject("Maize(Clone)")), 3);

    // A row of no copies makes them on demand only.
    SceneObject* wheat = w.pool->GetPooledObject("Wheat(Clone)");
    EXPECT_EQ(w.indexOf(wheat), 4);
    wheat->setActive(true);
    EXPECT_EQ(w.indexOf(w.pool->GetPooledObject("Wheat(Clone)")), 5);

    // A row that may not expand yields nothing once its copies are in use.
    w.copy(1)->setActive(true);
    // Copy 1 is the only Soy copy, and it was just shown.
    EXPECT_EQ(w.pool->GetPooledObject("Soy(Clone)"), nullptr);
    EXPECT_EQ(w.pool->pooledObjects.size(), 6u);

    // Hiding everything again returns the earliest copies; the list never shrinks.
    for (int i = 0; i < 6; ++i) w.copy(i)->setActive(false);
    EXPECT_EQ(w.pool->GetPooledObject("Maize(Clone)"), w.copy(0));
    EXPECT_EQ(w.pool->GetPooledObject("Wheat(Clone)"), w.copy(4));
    EXPECT_EQ(w.pool->pooledObjects.size(), 6u);
}

// Hide/show histories: after every step the index must answer what the plain scan answers,
// and at the end both must give the copy the row names. Copies 0 to 3 are Maize, 4 to 6 Wheat.
enum class Op {
    Show,
    Hide,
    ToHolder,
    ToTop,
    ToPool,
    HideHolder,
    ShowHolder,
    HidePool,
    ShowPool,
    Destroy,
    // Clones a pool copy outside the pool and hides the clone. It is inactive like a free copy but
    // is not in pooledObjects, so it must not be handed out.
    CloneShownAndHide
};
// The copy is looked up for every step, also for those that act on the holder or the pool and
// ignore it; for these the default of 0 will do.
struct Step {
    Op op;
    int copy = 0;
};

TEST(ObjectPooler, IndexAnswersAsTheScanOverHideAndShowHistories) {
    struct Row {
        const char* what;
        std::vector<Step> steps;
        // Holds for the state after the last step only; the steps between are covered by comparing
        // the two searches.
        int maize, wheat;  // expected index in pooledObjects, -1 for none
    };
    // The lowest free position wins, not the copy freed first: with copies 0 to 3 shown, then 3
    // and 1 hidden in that order, the answer is 1. A copy that is itself shown is free too while a
    // parent is hidden: with the holder hidden and all Maize shown, moving copy 2 under it makes
    // the answer 2.
    const Row rows[] = {
        {"fresh pool", {}, 0, 4},
        {"shown copies are skipped", {{Op::Show, 0}, {Op::Show, 1}, {Op::Show, 4}}, 2, 5},
        {"a copy hidden again is first again", {{Op::Show, 0}, {Op::Show, 1}, {Op::Hide, 0}}, 0, 4},
        {"hidden out of order",
         {{Op::Show, 0}, {Op::Show, 1}, {Op::Show, 2}, {Op::Show, 3}, {Op::Hide, 3}, {Op::Hide, 1}},
         1,
         4},
        {"all in use",
         {{Op::Show, 0}, {Op::Show, 1}, {Op::Show, 2}, {Op::Show, 3}, {Op::Show, 4}, {Op::Show, 5}, {Op::Show, 6}},
         -1,
         -1},
        {"a shown copy under a hidden parent is free", {{Op::Show, 0}, {Op::ToHolder, 0}, {Op::HideHolder}}, 0, 4},
        {"the parent shown again takes it back",
         {{Op::Show, 0}, {Op::ToHolder, 0}, {Op::HideHolder}, {Op::ShowHolder}},
         1,
         4},
        {"re-parented under a hidden parent",
         {{Op::HideHolder}, {Op::Show, 0}, {Op::Show, 1}, {Op::Show, 2}, {Op::Show, 3}, {Op::ToHolder, 2}},
         2,
         4},
        {"re-parented out from under it",
         {{Op::HideHolder},
          {Op::Show, 0},
          {Op::Show, 1},
          {Op::Show, 2},
          {Op::Show, 3},
          {Op::ToHolder, 2},
          {Op::ToTop, 2}},
         -1,
         4},
        {"hidden under a shown parent, then back to the pool",
         {{Op::Show, 0}, {Op::ToHolder, 0}, {Op::Hide, 0}, {Op::ToPool, 0}},
         0,
         4},
        {"the pool's own node hidden frees every child copy",
         {{Op::Show, 0}, {Op::Show, 1}, {Op::Show, 4}, {Op::ToTop, 0}, {Op::HidePool}},
         1,
         4},
        {"and shown again", {{Op::Show, 0}, {Op::Show, 1}, {Op::Show, 4}, {Op::HidePool}, {Op::ShowPool}}, 2, 5},
        {"a destroyed copy is gone", {{Op::Destroy, 0}}, 1, 4},
        {"a destroyed shown copy is gone", {{Op::Show, 0}, {Op::Destroy, 0}, {Op::Show, 1}, {Op::Hide, 1}}, 1, 4},
        {"a copy of a shown copy is no pool copy", {{Op::Show, 0}, {Op::CloneShownAndHide, 0}}, 1, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new world for each row keeps the positions and the visibility of one history out of
        // the next.
        PoolWorld w;
        w.makePool({{ObjectRef(w.maize), 4, false}, {ObjectRef(w.wheat), 3, false}});
        // Asks for both names after each step, not just for the one that changed, so a step on
        // Maize that upset Wheat is caught as well. The rows may not expand, so asking does not
        // lengthen the list.
        auto agree = [&](std::size_t step) {
            for (const char* name : {"Maize(Clone)", "Wheat(Clone)"})
                EXPECT_EQ(w.pool->GetPooledObject(name), w.pool->scanPooledObject(name))
                    << name << " after step " << step;
        };
        agree(0);
        for (std::size_t s = 0; s < row.steps.size(); ++s) {
            const Step& step = row.steps[s];
            // No row names a copy again after destroying it, so this pointer is good whenever a
            // step uses it.
            SceneObject* c = w.copy(step.copy);
            switch (step.op) {
                case Op::Show:
                    c->setActive(true);
                    break;
                case Op::Hide:
                    c->setActive(false);
                    break;
                case Op::ToHolder:
                    c->setParent(w.holder);
                    break;
                case Op::ToTop:
                    c->setParent(nullptr);
                    break;
                case Op::ToPool:
                    c->setParent(w.poolObject);
                    break;
                case Op::HideHolder:
                    w.holder->setActive(false);
                    break;
                case Op::ShowHolder:
                    w.holder->setActive(true);
                    break;
                case Op::HidePool:
                    w.poolObject->setActive(false);
                    break;
                case Op::ShowPool:
                    w.poolObject->setActive(true);
                    break;
                case Op::Destroy:
                    w.engine.destroy(c);
                    // Lets the destruction run its course before the two searches are compared.
                    w.engine.frame(0.02);
                    break;
                case Op::CloneShownAndHide:
                    w.engine.instantiate(*c)->setActive(false);
                    break;
            }
            // Step 0 is the untouched pool, so the number in a failure message counts the steps
            // already done.
            agree(s + 1);
        }
        EXPECT_EQ(w.indexOf(w.pool->GetPooledObject("Maize(Clone)")), row.maize);
        EXPECT_EQ(w.indexOf(w.pool->GetPooledObject("Wheat(Clone)")), row.wheat);
    }
}

// A long seeded history of everything at once, the consumer's take-and-show among it.
TEST(ObjectPooler, IndexAnswersAsTheScanOverALongRandomHistory) {
    // The fixed seed below makes a failure come back at the same step.
    PoolWorld w;
    SceneObject* rye = w.engine.createTemplate("Rye");
    // Maize has two rows with Wheat and Rye between them, so its copies lie at 0 to 19 and at 40
    // to 44. The search for one name has to join both stretches in list order.
    w.makePool({{ObjectRef(w.maize), 20, false},
                {ObjectRef(w.wheat), 12, false},
                {ObjectRef(rye), 8, false},
                {ObjectRef(w.maize), 5, false}});
    SceneObject* other = w.engine.createObject("Other");
    Random random(77);
    const char* names[] = {"Maize(Clone)", "Wheat(Clone)", "Rye(Clone)"};
    // Read once: no row expands and no step destroys a copy, so the list stays at 45.
    const int copies = static_cast<int>(w.pool->pooledObjects.size());
    for (int step = 0; step < 4000; ++step) {
        SceneObject* c = w.copy(random.rangeInclusive(0, copies - 1));
        switch (random.rangeInclusive(0, 9)) {
            case 0:
                c->setParent(w.holder);
                break;
            case 1:
                c->setParent(random.rangeInclusive(0, 1) ? other : nullptr);
                break;
            case 2:
                c->setParent(w.poolObject);
                break;
            case 3:
                w.holder->setActive(!w.holder->activeSelf());
                break;
            case 4:
                // A second draw makes this rare, about one step in a hundred, because it changes
                // every copy under the pool's node at once.
                if (random.rangeInclusive(0, 9) == 0) w.poolObject->setActive(!w.poolObject->activeSelf());
                break;
            case 5:
                other->setActive(!other->activeSelf());
                break;
            case 6:
            case 7:
                // Null is an ordinary answer here: all copies of that name may be in use.
                if (SceneObject* taken = w.pool->GetPooledObject(names[random.rangeInclusive(0, 2)]))
                    taken->setActive(true);
                break;
            default:
                c->setActive(!c->activeSelf());
                break;
        }
        // Stops at the first difference, which names the step that broke the index; later steps
        // would mostly repeat it.
        for (const char* name : names)
            ASSERT_EQ(w.pool->GetPooledObject(name), w.pool->scanPooledObject(name)) << name << " after step " << step;
    }
}

}  // namespace

FR_DEFINE_COMPONENT(EarlyConsumer)
