// Every shipped race level played by the bot for two simulated minutes: the field (grid or
// crop lines) never runs out of plants, the object count beside the harvesters and the props
// stays the same, the props stay few, and the field keeps growing ahead of the harvester.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bot.hpp"
#include "core/stored_keys.hpp"
#include "fields/create_culture_line.hpp"
#include "fields/harvest_new.hpp"
#include "fields/object_pooler.hpp"
#include "fixtures/shipped_game.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "rivals/ai_movement.hpp"
#include "scenery/procedural_cenary_manager.hpp"

namespace fr::test {
namespace {

struct Census {
    // Beside the harvesters (trains grow), the props, the start's generators and the shop's
    // prompts (removed once done).
    std::size_t steady = 0;
    std::size_t props = 0;  // under the generators' "ParentObjects"
};

Census census(const Engine& engine) {
    Census c;
    for (const auto& o : engine.objects()) {
        const SceneObject* root = o->root();
        if (root->name() == "ParentObjects" && root != o.get()) {
            c.props += o->parent() == root ? 1 : 0;
            continue;
        }
        const auto* gen = o->getComponent<ProceduralCenaryManager>();
        if (root->getComponent<AIMovement>() || root->getComponent<HarvesterMovement>() || (gen && gen->isCenter) ||
            o->path().starts_with("Shop/Hints"))
            continue;
        ++c.steady;
    }
    return c;
}

TEST(LevelsPlayed, EachLevelTwoMinutesByTheBotKeepsItsPoolItsObjectsAndItsProps) {
    struct Level {
        int index;
        bool lines;  // laid in lanes
    };
    for (const Level level : {Level{0, false}, Level{1, false}, Level{2, true}, Level{3, false}, Level{4, true}}) {
        SCOPED_TRACE(testing::Message() << "level " << level.index);
        ShippedGame game(3);
        keys::write(game.engine().settings(), keys::CurrentLevelSaved, level.index);
        ASSERT_TRUE(game.start(level.index));
        Engine& engine = game.engine();
        app::Bot bot;
        game.driver().addBeforeFrame([&] { bot.beforeFrame(engine); });
        game.frames(2);
        ASSERT_EQ(engine.activeSceneIndex(), level.index);
        auto* grid = engine.findComponent<HarvestNew>();
        auto* lines = engine.findComponent<CreateCultureLine>();
        ASSERT_EQ(grid == nullptr, level.lines);
        ASSERT_EQ(lines != nullptr, level.lines);
        ObjectPooler* pool = ObjectPooler::SharedInstance.get();
        ASSERT_NE(pool, nullptr);
        const std::size_t steady = census(engine).steady;
        std::size_t mostProps = 0, mostShown = 0;
        int seconds = 0;
        for (; seconds < 120 && engine.activeSceneIndex() == level.index; ++seconds) {
            game.frames(60);
            if (engine.activeSceneIndex() != level.index) break;  // won, and the bot went on
            const Census now = census(engine);
            EXPECT_EQ(now.steady, steady) << "at " << seconds + 1 << " s";
            mostProps = std::max(mostProps, now.props);
            std::size_t shown = 0;
            for (const ObjectRef& o : pool->pooledObjects) shown += o->activeSelf() ? 1 : 0;
            mostShown = std::max(mostShown, shown);
            const HarvesterMovement* h = Harvester_GameManager::Instance->harvesterMovement.get();
            ASSERT_NE(h, nullptr);
            if (lines && !h->Finish) {
                // The lanes reach beyond the harvester by more than a section's trigger margin.
                EXPECT_GT(lines->cultureLineRoot->position().z - h->object().position().z, 10) << seconds;
            }
            EXPECT_EQ(grid ? grid->holes() : lines->holes(), 0) << "the pool ran dry by " << seconds + 1 << " s";
        }
        EXPECT_GE(seconds, 40);
        EXPECT_GT(mostProps, 20u);
        EXPECT_LT(mostProps, 160u);
        EXPECT_LT(mostShown, pool->pooledObjects.size());
        RecordProperty("level" + std::to_string(level.index) + "MostProps", static_cast<int>(mostProps));
        RecordProperty("level" + std::to_string(level.index) + "MostShown", static_cast<int>(mostShown));
        std::printf("level %d: %d s, most props %zu, most pool copies shown %zu of %zu, lines sections %lld\n",
                    level.index, seconds, mostProps, mostShown, pool->pooledObjects.size(),
                    lines ? static_cast<long long>(lines->sections()) : 0LL);
    }
}

}  // namespace
}  // namespace fr::test
