// Every scene of the shipped build list and of the catalogue of extra scenes loads without a
// fault, its set-up checks included.

#include <gtest/gtest.h>

#include "platform/runtime/engine.hpp"
#include "platform/scene_file/build_list.hpp"
#include "runner.hpp"

namespace {

TEST(ShippedScenes, EverySceneOfTheBuildListLoadsCleanly) {
    fr::app::registerAllTypes();
    const fr::AssetFiles assets(fr::app::defaultAssetsRoot());
    std::vector<std::string> faults;
    std::vector<fr::SceneDef> scenes = fr::loadBuildList(assets, "build_list.json", faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    ASSERT_FALSE(scenes.empty());
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        fr::Engine engine;
        engine.log().setEcho(nullptr);
        engine.setBuildList(scenes);
        EXPECT_TRUE(engine.loadSceneNow(static_cast<int>(i))) << scenes[i].name;
        for (const auto& line : engine.log().recent())
            EXPECT_EQ(line.rfind("scene:", 0), std::string::npos) << scenes[i].name << ": " << line;
    }
}

TEST(ShippedScenes, EverySceneOfTheCatalogueLoadsCleanlyByName) {
    fr::app::registerAllTypes();
    const fr::AssetFiles assets(fr::app::defaultAssetsRoot());
    std::vector<std::string> faults;
    std::vector<fr::SceneDef> levels = fr::loadBuildList(assets, "build_list.json", faults);
    std::vector<fr::SceneDef> extra = fr::loadSceneCatalogue(assets, "scene_catalogue.txt", faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    ASSERT_FALSE(extra.empty());
    for (const fr::SceneDef& scene : extra) {
        for (const fr::SceneDef& level : levels) EXPECT_NE(level.name, scene.name) << "a level's name";
        fr::Engine engine;
        engine.log().setEcho(nullptr);
        engine.setBuildList(levels);
        engine.setCatalogue(extra);
        EXPECT_TRUE(engine.loadSceneNow(scene.name)) << scene.name;
        for (const auto& line : engine.log().recent())
            EXPECT_EQ(line.rfind("scene:", 0), std::string::npos) << scene.name << ": " << line;
    }
}

}  // namespace
