// The rival templates of the assets folder, in a small scene: they load with their set-up
// checks, and in a race they come ahead with a fresh train and cut the crop they reach.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/physics/physics_components.hpp"
#include "platform/runtime/components.hpp"
#include "platform/scene_file/scene_loader.hpp"
#include "race/race_components.hpp"
#include "rivals/rival_fixture.hpp"
#include "rivals/rivals_components.hpp"

namespace fr::test {
namespace {

std::string sceneText() {
    std::ifstream in(std::string(FR_SOURCE_DIR) + "/tests/rivals/rivals_scene.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct RivalTemplates : RivalScene {
    RivalTemplates() {
        TypeRegistry& registry = TypeRegistry::global();
        registerPlatformComponents(registry);
        registerPhysicsComponents(registry);
        registerRaceComponents(registry);
        registerRivalsComponents(registry);
    }
};

TEST_F(RivalTemplates, FourRivalsComeAheadAndCutTheCrop) {
    std::vector<std::string> faults;
    const AssetFiles assets(std::string(FR_SOURCE_DIR) + "/assets");
    ASSERT_TRUE(loadSceneText(engine, assets, "tests/rivals/rivals_scene.json", sceneText(), faults)) << faults.front();
    ASSERT_TRUE(faults.empty()) << faults.front();
    build(1);
    coordinator = AIManager::Instance.get();
    ASSERT_NE(coordinator, nullptr);
    ASSERT_EQ(coordinator->aIMovements.size(), 4u);
    for (const auto& rival : coordinator->aIMovements)
        EXPECT_TRUE(setupFaults(*rival).empty()) << rival->object().name();
    coordinator->forwardView = 1000;
    step();
    coordinator->currentPosition = 10;  // after the driver's start has handed it the player's position
    holdPlayer();
    harvester().distance = 1000;

    AIMovement& blue = *coordinator->aIMovements[0];
    ASSERT_TRUE(stepUntil([&] { return blue.isActive; }));
    EXPECT_EQ(blue.object().name(), "RivalBlue");
    EXPECT_EQ(blue.myPositionRace, 9);
    EXPECT_EQ(blue.rndPos->text(), "9 Rnd");
    EXPECT_TRUE(blue.childRoot->activeInHierarchy());
    EXPECT_EQ(static_cast<int>(blue.loaders.size()), blue.platformIndex + 1);
    EXPECT_FLOAT_EQ(blue.machineBodyCollider->size.x, 0.15f * static_cast<float>(blue.platformIndex + 2));
    EXPECT_TRUE(blue.platforms[static_cast<std::size_t>(blue.platformIndex)].platform->activeSelf());
    for (const auto& loader : blue.loaders) {
        EXPECT_EQ(loader->harvesterIA.get(), &blue);
        EXPECT_EQ(loader->object().parent(), blue.rotatives.get());
    }

    // The others follow, each once the player leads the last by more than 20.
    for (std::size_t i = 1; i < 4; ++i) {
        AIMovement& last = *coordinator->lastHarvest;
        movePlayerTo(last.object().position().z + 20.5f);
        AIMovement& next = *coordinator->aIMovements[i];
        ASSERT_TRUE(stepUntil([&] { return next.isActive; })) << i;
        EXPECT_EQ(next.myPositionRace, 9 - static_cast<int>(i));
    }

    // The blue rival drives into the plant: its body or a loader hides the visible stalk.
    SceneObject* plant = engine.findObject("Plant");
    ASSERT_NE(plant, nullptr);
    coordinator->harvestsSpeed = 10.5f;  // rivals at 10: the stalk grows back 2 s later
    plant->setPosition(Vec3(blue.object().position().x, 0, blue.object().position().z + 5));
    ASSERT_TRUE(stepUntil([&] { return !plant->child(0)->activeSelf(); }, 100));
    EXPECT_TRUE(plant->activeSelf());
    ASSERT_TRUE(stepUntil([&] { return plant->child(0)->activeSelf(); }, 120));
}

}  // namespace
}  // namespace fr::test
