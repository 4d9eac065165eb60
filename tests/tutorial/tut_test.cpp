#include "tutorial/tut.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/shop_fixture.hpp"
#include "tutorial/tutorial.hpp"

namespace fr::test {
namespace {

// The race scene with a shop (slots priced 100, 200, 300, 400) and prompts that log "tut n".
struct TutWorld : ShopWorld {
    Tut* tut = nullptr;
    explicit TutWorld(std::initializer_list<const char*> presentKeys = {}) {
        for (const char* key : presentKeys) store().setInt(key, 1);
        buildShop();
        tut = engine.createObject("Tut")->addComponent<Tut>();
        std::vector<EffectHook> prompts;
        for (int i = 0; i < 6; ++i) prompts.push_back(logHook("tut " + std::to_string(i)));
        setPrompts(std::move(prompts));
    }
    void setPrompts(std::vector<EffectHook> prompts) {
        tut->tuts = std::move(prompts);
        bindHooks(*tut);
    }
    std::vector<std::string> prompts() {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind("tut ", 0) == 0) out.push_back(l);
        return out;
    }
};

TEST(Tut, PromptsFollowTheSlotsInOrderAcrossRestarts) {
    struct Case {
        std::initializer_list<const char*> present;
        float money;
        std::vector<std::string> played;
        const char* written;
    };
    const Case cases[] = {
        {{}, 0, {"tut 0"}, "TutStart"},                  // the very first start
        {{"TutStart"}, 150, {"tut 1"}, "Tut0"},          // slot 0's price reached
        {{"TutStart", "Tut0"}, 350, {"tut 2"}, "Tut1"},  // slots 1 and 2 affordable: only 1
        {{"TutStart", "Tut0"}, 150, {}, nullptr},        // slot 1 not yet affordable
        {{"TutStart", "Tut0", "Tut1", "Tut2"}, 1000, {"tut 4"}, "Tut3"},
        {{"TutStart", "Tut1"}, 1000, {"tut 1"}, "Tut0"},  // slot 0 first, always
    };
    for (const Case& c : cases) {
        TutWorld w(c.present);
        w.store().setFloat("Money", c.money);
        w.run(300);  // five seconds of checks
        EXPECT_EQ(w.prompts(), c.played) << c.money;
        if (c.written) {
            EXPECT_TRUE(w.store().hasKey(c.written)) << c.written;
        }
        EXPECT_FALSE(w.store().hasKey("TutComplete"));
    }
}

TEST(Tut, TheCheckPollsEverySecondAndStopsAfterOnePrompt) {
    TutWorld w({"TutStart"});
    w.run();
    w.run(90);  // 1.5 s
    w.wallet->AddMoney(100);
    w.run(29);  // just before the poll at 2 s
    EXPECT_TRUE(w.prompts().empty());
    w.run(2);
    EXPECT_EQ(w.prompts(), std::vector<std::string>{"tut 1"});
    w.wallet->AddMoney(1000);
    w.run(300);
    EXPECT_EQ(w.prompts(), std::vector<std::string>{"tut 1"});  // the next one needs a new check
    w.tut->TutRunningCall();
    EXPECT_EQ(w.prompts(), (std::vector<std::string>{"tut 1", "tut 2"}));
}

TEST(Tut, TheClosingPromptPlaysTwoSecondsInAndTheSeriesEndsForGood) {
    TutWorld w({"TutStart", "Tut0", "Tut1", "Tut2", "Tut3"});
    w.run();
    w.tut->TutRunningCall();  // a second check side by side: it plays the closing prompt too
    w.run(115);
    EXPECT_TRUE(w.prompts().empty());
    w.run(10);  // past 2 s
    EXPECT_EQ(w.prompts(), (std::vector<std::string>{"tut 5", "tut 5"}));
    EXPECT_TRUE(w.store().hasKey("TutComplete"));
    EXPECT_NE(w.engine.findObject("Tut"), nullptr);
    w.run(185);  // 3 s later
    EXPECT_EQ(w.engine.findObject("Tut", true), nullptr);

    TutWorld again({"TutStart", "TutComplete"});
    again.run();
    EXPECT_EQ(again.engine.findObject("Tut", true), nullptr);
    EXPECT_TRUE(again.prompts().empty());
}

TEST(Tut, ThePromptsAreSix) {
    TutWorld w;
    EXPECT_TRUE(setupFaults(*w.tut).empty());
    w.setPrompts(std::vector<EffectHook>(5));
    EXPECT_TRUE(mentions(setupFaults(*w.tut), "tuts needs 6 prompts"));
}

TEST(Tut, WhileTheGuidedTutorialRunsThePromptsDueArePassedSilently) {
    TutWorld w;
    auto* guide = w.engine.createObject("Guide")->addComponent<Tutorial>();
    guide->tutorialItems.resize(2);
    w.store().setFloat("Money", 150);
    w.run(300);
    EXPECT_TRUE(w.prompts().empty());  // neither the welcome nor slot 0's prompt shows
    EXPECT_TRUE(w.store().hasKey("TutStart"));
    EXPECT_TRUE(w.store().hasKey("Tut0"));
    // Once it has ended, the next prompt shows.
    guide->EndOfTutorial();
    w.wallet->AddMoney(1000);
    w.tut->TutRunningCall();
    EXPECT_EQ(w.prompts(), std::vector<std::string>{"tut 2"});
}

}  // namespace
}  // namespace fr::test
