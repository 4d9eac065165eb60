// Every scene of the shipped build list and of the catalogue of extra scenes loads without a
// fault, its set-up checks included, and every sound and haptic action of the shipped files
// names something the game has.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/audio/game_sounds.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/scene_file/build_list.hpp"
#include "runner.hpp"

namespace {

TEST(ShippedScenes, EverySceneOfTheBuildListLoadsCleanly) {
    fr::app::registerAllTypes();
    const fr::AssetFiles assets(fr::app::defaultAssetsRoot());
    std::vector<std::string> faults;
    // Loading problems come back as text in faults rather than as a return value. The streamed
    // faults.front() is evaluated only when the assertion fails, so it never touches an empty
    // vector.
    std::vector<fr::SceneDef> scenes = fr::loadBuildList(assets, "build_list.json", faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    ASSERT_FALSE(scenes.empty());
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // A new engine for each scene keeps the log read below free of lines from the scenes
        // before it.
        fr::Engine engine;
        engine.log().setEcho(nullptr);
        engine.setBuildList(scenes);
        EXPECT_TRUE(engine.loadSceneNow(static_cast<int>(i))) << scenes[i].name;
        // rfind with position 0 matches at the start of the line alone: "scene: x" gives 0 and
        // fails, "a scene: x" gives npos and passes.
        for (const auto& line : engine.log().recent())
            EXPECT_EQ(line.rfind("scene:", 0), std::string::npos) << scenes[i].name << ": " << line;
    }
}

TEST(ShippedScenes, EverySceneOfTheCatalogueLoadsCleanlyByName) {
    fr::app::registerAllTypes();
    const fr::AssetFiles assets(fr::app::defaultAssetsRoot());
    std::vector<std::string> faults;
    std::vector<fr::SceneDef> levels = fr::loadBuildList(assets, "build_list.json", faults);
    // Both loaders add to the same faults, so the one assertion below covers the two files.
    std::vector<fr::SceneDef> extra = fr::loadSceneCatalogue(assets, "scene_catalogue.txt", faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    ASSERT_FALSE(extra.empty());
    for (const fr::SceneDef& scene : extra) {
        // The load below goes by name, so a catalogue scene sharing a level's name would leave it
        // unclear which of the two was tested.
        for (const fr::SceneDef& level : levels) EXPECT_NE(level.name, scene.name) << "a level's name";
        fr::Engine engine;
        engine.log().setEcho(nullptr);
        engine.setBuildList(levels);
        engine.setCatalogue(extra);
        EXPECT_TRUE(engine.loadSceneNow(scene.name)) << scene.name;
        // The level flow never routes away from it (a fresh progress would ask for level 0).
        for (int frame = 0; frame < 3; ++frame) engine.frame(1.0 / 60);
        EXPECT_EQ(engine.activeSceneName(), scene.name);
        // The build list holds the levels alone, so a scene from the catalogue has no index in it
        // and reports -1.
        EXPECT_EQ(engine.activeSceneIndex(), -1);
        for (const auto& line : engine.log().recent())
            EXPECT_EQ(line.rfind("scene:", 0), std::string::npos) << scene.name << ": " << line;
    }
}

TEST(ShippedScenes, EverySoundAndHapticActionNamesOneTheGameHas) {
    std::set<std::string> sounds;
    for (const fr::GameSound& sound : fr::gameSounds()) sounds.insert(sound.name);
    // Scanning the raw text finds an action at whatever depth of the JSON it stands. Group 1 is
    // the value between the quotes: "sound": "x" yields x.
    const std::regex sound(R"re("sound"\s*:\s*"([^"]*)")re");
    const std::regex haptic(R"re("haptic"\s*:\s*"([^"]*)")re");
    // Counts the matches of both patterns. Without the final check on it, a pattern that matched
    // nothing would let the test pass.
    int actions = 0;
    const std::filesystem::path root(fr::app::defaultAssetsRoot());
    for (const char* folder : {"scenes", "templates"}) {
        // The iterator does not descend into subfolders, and it throws if the folder is missing,
        // which fails the test.
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // The regex iterators point into this string, so it has to be a named object that
            // outlives both loops.
            const std::string body = text.str();
            for (std::sregex_iterator it(body.begin(), body.end(), sound), end; it != end; ++it, ++actions)
                EXPECT_TRUE(sounds.count((*it)[1].str())) << entry.path().filename() << ": no sound " << (*it)[1];
            for (std::sregex_iterator it(body.begin(), body.end(), haptic), end; it != end; ++it, ++actions) {
                const std::string strength = (*it)[1].str();
                EXPECT_TRUE(strength == "light" || strength == "medium" || strength == "heavy")
                    << entry.path().filename() << ": haptic " << strength;
            }
        }
    }
    EXPECT_GT(actions, 0);
}

}  // namespace
