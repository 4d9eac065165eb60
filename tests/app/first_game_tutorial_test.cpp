// A first game from an empty store, played by taps on what each hint points at: the first
// race's guided tutorial (boost, loader, speed, merge, then the store button, held back
// until then), the store scene's (silo, merge, income, back to the race), and restarts in
// the middle of each that resume where they stopped.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/touch_manager.hpp"
#include "fixtures/shipped_game.hpp"
#include "fixtures/waits.hpp"
#include "platform/services/log.hpp"
#include "platform/ui/button.hpp"
#include "tutorial/tutorial.hpp"

namespace fr::test {
namespace {

// The stored settings of an earlier run, as a restart finds them.
class Carried : public SettingsBackend {
public:
    explicit Carried(SettingsMap values) : values_(std::move(values)) {}
    SettingsMap load(Log&) override { return values_; }
    void save(std::string) override {}
    bool waitIdle() override { return true; }

private:
    SettingsMap values_;
};

struct FirstGame {
    std::unique_ptr<ShippedGame> game = std::make_unique<ShippedGame>();

    Engine& engine() { return game->engine(); }
    // Quits and starts again with what the game stored.
    void restart() {
        engine().settings().persist();
        SettingsMap values = engine().settings().values();
        game = std::make_unique<ShippedGame>();
        engine().setSettings(std::make_unique<SettingsStore>(std::make_unique<Carried>(std::move(values))));
        ASSERT_TRUE(game->start());
    }
    // Only active objects are found (the templates of the scene are never active).
    bool shown(const std::string& path) {
        const SceneObject* o = engine().findObject(path);
        return o && o->activeInHierarchy();
    }
    int index() {
        EngineScope scope(engine());
        const Tutorial* t = Tutorial::Instance.get();
        return t ? t->curIndexTutorial : -1;
    }
    bool interactable(const std::string& path) {
        const SceneObject* o = engine().findObject(path);
        const Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && b->interactable;
    }
    // Waits for step k's hint, checks that it is the only one shown, taps `control` and sees
    // the hint go and the index move on.
    void step(int k, const std::string& control, double within) {
        const std::string hint = "Tutorial/Step" + std::to_string(k);
        ASSERT_TRUE(waitUntil(
            *game, [&] { return shown(hint); }, within, hint));
        for (int other = 0; other < 5; ++other) {
            if (other != k) {
                EXPECT_FALSE(shown("Tutorial/Step" + std::to_string(other))) << hint << " with " << other;
            }
        }
        ASSERT_TRUE(waitUntil(
            *game, [&] { return interactable(control); }, within, control + " to open"));
        ASSERT_TRUE(game->tapAt(control)) << control;
        if (engine().activeSceneName() == "Level0" || engine().activeSceneName() == "Store") {
            EXPECT_FALSE(shown(hint)) << hint;
        }
    }
    void inScene(const char* name) {
        ASSERT_TRUE(waitUntil(
            *game, [&] { return engine().activeSceneName() == name; }, 5, name));
        game->frames(2);
    }
};

TEST(FirstGame, EachSceneTeachesItselfStepByStepAndResumesAfterARestart) {
    FirstGame g;
    ASSERT_TRUE(g.game->start());
    g.inScene("Level0");
    EXPECT_FALSE(g.interactable("Canvas/StoreButton")) << "held back until its step";
    g.step(0, "Canvas/TapArea", 5);
    EXPECT_EQ(g.index(), 1);
    g.step(1, "Shop/Drawbar", 30);
    EXPECT_EQ(g.index(), 2);

    // A restart in the middle resumes at the speed step; the store button is still held back.
    g.restart();
    g.inScene("Level0");
    EXPECT_EQ(g.index(), 2);
    EXPECT_FALSE(g.interactable("Canvas/StoreButton"));
    g.step(2, "Shop/Speed", 60);
    EXPECT_EQ(g.index(), 3);
    EXPECT_FALSE(g.interactable("Canvas/StoreButton"));
    g.step(3, "Shop/Merge", 90);
    EXPECT_EQ(g.index(), 4);

    // The store step opens the store button; Golden from the races so far (a win's worth).
    {
        EngineScope scope(g.engine());
        TouchManager::Instance.get()->AddGolden(400);
    }
    g.step(4, "Canvas/StoreButton", 10);
    EXPECT_EQ(g.engine().settings().getInt("tutorialEndedLevel0", 0), 1);
    g.inScene("Store");
    EXPECT_EQ(g.index(), 0) << "the store's tutorial is its own";
    g.step(0, "Canvas/AddSilo", 10);
    EXPECT_EQ(g.index(), 1);

    // A restart: the race's tutorial is over (its object hidden, the store button open), and
    // the store's resumes at the merge.
    g.restart();
    g.inScene("Level0");
    EXPECT_FALSE(g.shown("Tutorial"));
    EXPECT_TRUE(g.interactable("Canvas/StoreButton"));
    g.game->seconds(6);
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(g.shown("Tutorial/Step" + std::to_string(k)));
    }
    ASSERT_TRUE(g.game->tapAt("Canvas/StoreButton"));
    g.inScene("Store");
    EXPECT_EQ(g.index(), 1);
    g.step(1, "Canvas/MergeSilo", 10);
    g.step(2, "Canvas/Income", 10);
    g.step(3, "Canvas/RaceButton", 10);
    EXPECT_EQ(g.engine().settings().getInt("tutorialEndedStore", 0), 1);
    g.inScene("Level0");
}

}  // namespace
}  // namespace fr::test
