#include "tutorial/tutorial.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/shop_fixture.hpp"
#include "core/touch_manager.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "tutorial/store_balances.hpp"

namespace fr::test {

// Stands in for the store street: balances the test sets.
class FixedBalances : public Behaviour, public StoreBalances {
    FR_COMPONENT(FixedBalances)
public:
    float money = 0, golden = 0;
    void awake() override { StoreBalances::registerBalances(this); }
    float storeMoney() const override { return money; }
    float storeGolden() const override { return golden; }
    static void describe(TypeBuilder<FixedBalances>&) {}
};
FR_DEFINE_COMPONENT(FixedBalances)

namespace {

struct Step {
    float minMoney = 0;
    bool useGolden = false;
    float minGolden = 0;
    bool ignore = false;
    bool finalize = false;
};

// A build list of a race level "Level1" (a wallet) and a store scene "StoreScene" (fixed
// balances), each with a tutorial of the given steps whose hooks log "start k" and "done k",
// and the two buttons to the other scene.
struct TutorialWorld {
    Engine engine;
    std::vector<std::string> lines;
    std::vector<Step> steps;
    std::int32_t indexStore = 0, indexRace = 0;
    bool raceButtonOn = false;  // the race button's set-up state
    Tutorial* tutorial = nullptr;
    TouchManager* wallet = nullptr;
    FixedBalances* street = nullptr;
    Button* toStore = nullptr;
    Button* toRace = nullptr;

    explicit TutorialWorld(std::vector<Step> s) : steps(std::move(s)) {
        engine.log().setEcho(nullptr);
        engine.log().setListener([this](std::string_view l) { lines.emplace_back(l); });
        const auto scene = [this](bool store) {
            return [this, store](Engine& e) {
                if (store)
                    street = e.createObject("Street")->addComponent<FixedBalances>();
                else
                    wallet = e.createObject("Wallet")->addComponent<TouchManager>();
                toStore = e.createObject("ToStore")->addComponent<Button>();
                toRace = e.createObject("ToRace")->addComponent<Button>();
                toRace->setInteractable(raceButtonOn);
                tutorial = e.createObject("Tutorial")->addComponent<Tutorial>();
                for (std::size_t k = 0; k < steps.size(); ++k) {
                    TutorialItem item;
                    item.eventActionStart = logHook("start " + std::to_string(k));
                    item.eventActionDone = logHook("done " + std::to_string(k));
                    item.minMoney = steps[k].minMoney;
                    item.useGolden = steps[k].useGolden;
                    item.minGolden = steps[k].minGolden;
                    item.ignoreMoneyOrGolden = steps[k].ignore;
                    item.finalizeTutorial = steps[k].finalize;
                    tutorial->tutorialItems.push_back(item);
                }
                tutorial->indexOfTutorialStore = indexStore;
                tutorial->indexOfTutorialRace = indexRace;
                tutorial->buttonGoToStore = toStore;
                tutorial->buttonGoToRace = toRace;
                bindHooks(*tutorial);
                return true;
            };
        };
        engine.setBuildList({{"Level1", scene(false)}, {"StoreScene", scene(true)}});
    }
    // Loads a scene and runs its first frame (the starts).
    void enter(const char* name) {
        engine.loadSceneNow(engine.sceneIndex(name));
        lines.clear();
        run(1);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60);
    }
    void seconds(double s) { run(static_cast<int>(std::lround(s * 60))); }
    // The hook lines ("start k", "done k") and the tutorial's own since the last take().
    std::vector<std::string> take() {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind("start ", 0) == 0 || l.rfind("done ", 0) == 0 || l == "Saving") out.push_back(l);
        lines.clear();
        return out;
    }
    int stored(const std::string& key) { return engine.settings().getInt(key, -99); }
};

using Lines = std::vector<std::string>;

TEST(Tutorial, ThePollStartsTheStepOnceTheBalanceReachesItsThreshold) {
    struct Case {
        const char* scene;
        Step step;
        float money;
        float golden;
        bool starts;
    };
    const Case cases[] = {
        {"Level1", {100, false, 0}, 100, 0, true},  // equal to the threshold is enough
        {"Level1", {100, false, 0}, 99.5f, 0, false},
        {"Level1", {1000, true, 3}, 0, 3, true},   // Golden: Money does not count
        {"Level1", {0, true, 3}, 5000, 2, false},  // nor the other way round
        {"StoreScene", {50, false, 0}, 50, 0, true},
        {"StoreScene", {0, true, 10}, 100, 9, false},
        {"StoreScene", {0, true, 10}, 0, 10, true},
    };
    for (const Case& c : cases) {
        TutorialWorld w({c.step, Step{}});
        w.engine.settings().setFloat("Money", c.money);  // the race wallet's balances
        w.engine.settings().setInt("Golden", static_cast<int>(c.golden));
        w.enter(c.scene);
        if (w.street) w.street->money = c.money, w.street->golden = c.golden;
        w.seconds(1.9);
        EXPECT_TRUE(w.take().empty()) << c.scene << " " << c.money;  // the first poll is at 2 s
        w.seconds(4.1);                                              // the polls at 2, 4 and 6 s
        EXPECT_EQ(w.take(), c.starts ? (Lines{"start 0", "start 0", "start 0"}) : Lines{})
            << c.scene << " " << c.money << " " << c.golden;
        EXPECT_EQ(w.tutorial->tutorialItems[0].hasSuficientMoney, c.starts);
    }
}

TEST(Tutorial, SetActionFinishesOnlyAStartedStepAndStoresTheNextIndexPerScene) {
    TutorialWorld w({{100}, {0, false, 0, true}, {500}});
    w.enter("Level1");
    EXPECT_EQ(w.lines, Lines{"Level1: 0"});  // the fresh install's start line
    w.tutorial->SetAction();                 // pressed too early: nothing
    EXPECT_EQ(w.tutorial->curIndexTutorial, 0);
    w.wallet->AddMoney(100);
    w.seconds(2);
    w.tutorial->SetActionAt(1);  // a button of another step: nothing
    EXPECT_EQ(w.tutorial->curIndexTutorial, 0);
    w.tutorial->SetActionAt(0);
    EXPECT_EQ(w.take(), (Lines{"start 0", "done 0"}));
    EXPECT_EQ(w.stored("curIndexTutorialLevel1"), 1);
    // Step 1 needs no balance: the poll never starts it, SetAction finishes it at once.
    w.seconds(6);
    EXPECT_TRUE(w.take().empty());
    w.tutorial->SetAction();
    EXPECT_EQ(w.take(), Lines{"done 1"});
    EXPECT_EQ(w.stored("curIndexTutorialLevel1"), 2);
    EXPECT_EQ(w.stored("curIndexTutorialStoreScene"), -99);  // the store's tutorial is its own

    // Leaving and coming back resumes at step 2; the store scene starts at its own step 0.
    w.enter("StoreScene");
    EXPECT_EQ(w.tutorial->curIndexTutorial, 0);
    w.enter("Level1");
    EXPECT_EQ(w.tutorial->curIndexTutorial, 2);
    w.wallet->AddMoney(400);
    w.seconds(2);
    EXPECT_EQ(w.take(), Lines{"start 2"});
}

TEST(Tutorial, ANegativeOrOversizedStoredIndexNeverReadsOutsideTheSteps) {
    for (const int index : {-1, -2000000000, 3, 99}) {
        TutorialWorld w({{0}, {0}, {0}});
        w.engine.settings().setInt("curIndexTutorialLevel1", index);
        w.enter("Level1");
        w.seconds(4);
        if (index < 0) {
            EXPECT_EQ(w.tutorial->curIndexTutorial, 0) << index;
            EXPECT_EQ(w.take(), (Lines{"start 0", "start 0"})) << index;
        } else {
            EXPECT_TRUE(w.take().empty()) << index;  // past the end: no step to start
            w.tutorial->SetAction();                 // refers to the last step, which has not started
            EXPECT_TRUE(w.take().empty()) << index;
        }
    }
}

TEST(Tutorial, TheFinalisingStepEndsTheTutorialForGoodAndCancelsThePoll) {
    TutorialWorld w({{0}, {0, false, 0, false, true}, {0}});
    w.enter("Level1");
    w.seconds(2);
    w.tutorial->SetAction();
    w.seconds(2);
    w.tutorial->SetAction();
    EXPECT_EQ(w.take(), (Lines{"start 0", "done 0", "start 1", "Saving", "done 1"}));
    EXPECT_EQ(w.stored("tutorialEndedLevel1"), 1);
    EXPECT_EQ(w.stored("curIndexTutorialLevel1"), 2);
    EXPECT_FALSE(w.tutorial->object().activeSelf());
    // Step 2 is current and affordable, but no poll runs, even with the object shown again.
    w.tutorial->object().setActive(true);
    w.seconds(6);
    w.tutorial->SetAction();
    EXPECT_TRUE(w.take().empty());
    // Later starts: the start line ends in 1, the tutorial hides, both buttons open.
    w.enter("Level1");
    EXPECT_EQ(w.lines, Lines{"Level1: 1"});
    EXPECT_FALSE(w.tutorial->object().activeSelf());
    EXPECT_TRUE(w.toStore->interactable);
    EXPECT_TRUE(w.toRace->interactable);
    w.seconds(6);
    EXPECT_TRUE(w.take().empty());
}

TEST(Tutorial, TheButtonsToTheOtherSceneAreHeldBackUntilTheirStep) {
    struct Case {
        int stored;
        bool storeOn;
        bool raceOn;
    };
    // indexOfTutorialStore 1, indexOfTutorialRace 2, the race button disabled by the set-up.
    const Case cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, true, true}};
    for (const Case& c : cases) {
        TutorialWorld w({{0}, {0}, {0}, {0}, {0}});
        w.indexStore = 1;
        w.indexRace = 2;
        w.engine.settings().setInt("curIndexTutorialLevel1", c.stored);
        w.enter("Level1");
        EXPECT_EQ(w.toStore->interactable, c.storeOn) << c.stored;
        EXPECT_EQ(w.toRace->interactable, c.raceOn) << c.stored;
    }
    // A race button the set-up enabled stays enabled below its step.
    TutorialWorld w({{0}, {0}});
    w.indexRace = 1;
    w.raceButtonOn = true;
    w.enter("StoreScene");
    EXPECT_TRUE(w.toRace->interactable);
}

TEST(Tutorial, TheOutsideStartFiresWhateverTheBalanceAndSetEventChecksItsIndex) {
    TutorialWorld w({{1e9f}, {1e9f}});
    w.enter("Level1");
    w.lines.clear();
    w.tutorial->SetStartEventExternal();
    EXPECT_EQ(w.lines, (Lines{"eventActionStart: False", "start 0"}));
    w.tutorial->SetEvent(5);  // names no step: nothing
    w.tutorial->SetEvent(-1);
    EXPECT_EQ(w.tutorial->curIndexTutorial, 0);
    w.tutorial->SetEvent(1);
    EXPECT_EQ(w.stored("curIndexTutorialLevel1"), 2);
    w.take();
    w.tutorial->SetStartEventExternal();  // past the end
    EXPECT_TRUE(w.take().empty());

    // A hook of the set-up that calls SetEvent with an index outside the steps is a fault at load.
    HookAction call;
    call.kind = HookAction::Kind::Call;
    call.component = w.tutorial;
    call.name = "SetEvent";
    call.args = {std::int32_t{2}};
    w.tutorial->tutorialItems[0].eventActionDone = EffectHook({call});
    EXPECT_TRUE(mentions(setupFaults(*w.tutorial), "SetEvent(2) names no step"));
    w.tutorial->tutorialItems[0].eventActionDone.actions()[0].args = {std::int32_t{1}};
    EXPECT_TRUE(setupFaults(*w.tutorial).empty());
}

TEST(Tutorial, SetDelayEnableShowsThePanelThreeSecondsLater) {
    TutorialWorld w(std::vector<Step>{Step{}});
    w.enter("Level1");
    SceneObject* panel = w.engine.createObject("Panel");
    panel->setActive(false);
    w.tutorial->SetDelayEnable(panel);
    w.seconds(2.9);
    EXPECT_FALSE(panel->activeSelf());
    w.seconds(0.2);
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace fr::test
