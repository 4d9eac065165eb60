// Every scene of the shipped build list loads without a fault, its set-up checks included.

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
    // An empty list would skip the loop and let the test pass without loading anything.
    ASSERT_FALSE(scenes.empty());
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // A new engine for each scene keeps log lines and objects of one scene out of the next
        // one's check.
        fr::Engine engine;
        engine.log().setEcho(nullptr);
        engine.setBuildList(scenes);
        EXPECT_TRUE(engine.loadSceneNow(static_cast<int>(i))) << scenes[i].name;
        // Searching backwards from position 0 can match only at the start, so this rejects lines
        // that begin with "scene:".
        for (const auto& line : engine.log().recent())
            EXPECT_EQ(line.rfind("scene:", 0), std::string::npos) << scenes[i].name << ": " << line;
    }
}

}  // namespace
