/*
 * Turns the build list file into SceneDefs whose callbacks load their scene files later. A bad
 * entry adds a line to faults and the loop goes on, so one call reports the problems of many
 * entries; a line added during the call then empties the result. Scene files are opened here just
 * to find a name that an entry does not give, and nothing is built until a callback runs
 * loadSceneFile.
 */
#include "platform/scene_file/build_list.hpp"

#include <algorithm>

#include "platform/runtime/value_json.hpp"
#include "platform/scene_file/scene_loader.hpp"

namespace fr {
namespace {

// The scene's own "name", else the file name without folder and extension.
std::string nameOfScene(const AssetFiles& assets, const std::string& file) {
    JsonValue scene;
    std::string why;
    // A scene that cannot be read is no fault at this point: the file name stands in and the
    // reason is dropped, since loadSceneFile reports it when the scene is built.
    if (assets.readJson(file, scene, why) && scene.is_object()) {
        auto it = scene.find("name");
        if (it != scene.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    }
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    // "scenes/level0.json" gives "level0"; "a.b.json" gives "a", cut at the first dot.
    std::string stem = file.substr(file.rfind('/') + 1);
    return stem.substr(0, stem.find('.'));
}

}  // namespace

std::vector<SceneDef> loadBuildList(const AssetFiles& assets, std::string_view file, std::vector<std::string>& faults) {
    // The caller's vector may already hold lines, so the test at the end compares with this count
    // instead of asking for an empty vector.
    const std::size_t firstFault = faults.size();
    const std::string display = assets.display(file);
    JsonValue list;
    std::string why;
    if (!assets.readJson(file, list, why)) {
        faults.push_back(display + ": " + why);
        return {};
    }
    const JsonValue* scenes = nullptr;
    if (list.is_object()) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it.key() == "scenes")
                scenes = &it.value();
            else
                faults.push_back(display + ": unknown member " + describeJson(it.key()) + " (known: scenes)");
        }
    }
    if (!scenes || !scenes->is_array()) {
        faults.push_back(display + ": expected {\"scenes\": [{\"file\": ...}, ...]}, found " + describeJson(list));
        return {};
    }
    std::vector<SceneDef> out;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const JsonValue& entry = (*scenes)[i];
        const std::string prefix = display + ": scenes[" + std::to_string(i) + "]: ";
        if (!entry.is_object()) {
            faults.push_back(prefix + "expected {\"name\": ..., \"file\": ...}, found " + describeJson(entry));
            continue;
        }
        std::string name, sceneFile;
        bool ok = true;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const bool text = it.value().is_string() && !it.value().get<std::string>().empty();
            if (it.key() == "name" && text)
                name = it.value().get<std::string>();
            else if (it.key() == "file" && text)
                sceneFile = it.value().get<std::string>();
            else if (it.key() == "name" || it.key() == "file")
                faults.push_back(prefix + it.key() + ": expected a non-empty text, found " + describeJson(it.value())),
                    ok = false;
            else
                faults.push_back(prefix + "unknown member " + describeJson(it.key()) + " (known: name, file)"),
                    ok = false;
        }
        if (!ok) continue;
        if (sceneFile.empty()) {
            faults.push_back(prefix + "file: missing");
            continue;
        }
        if (!AssetFiles::checkName(sceneFile, why)) {
            faults.push_back(prefix + "file: " + describeJson(sceneFile) + ": " + why);
            continue;
        }
        // The name is settled before the duplicate test, so one taken from the scene or its file
        // name can collide as well.
        if (name.empty()) name = nameOfScene(assets, sceneFile);
        if (std::any_of(out.begin(), out.end(), [&](const SceneDef& d) { return d.name == name; })) {
            faults.push_back(prefix + "two scenes are named " + describeJson(name));
            continue;
        }
        // The callback keeps its own copies of assets and the file name, because it runs after
        // this function's references are gone.
        out.push_back(SceneDef{name, [assets, sceneFile](Engine& engine) {
                                   std::vector<std::string> sceneFaults;
                                   bool loaded = loadSceneFile(engine, assets, sceneFile, sceneFaults);
                                   for (const std::string& line : sceneFaults) engine.log().write("scene: " + line);
                                   return loaded;
                               }});
    }
    // Leaving out just the bad entries would shift the index of those behind them.
    if (faults.size() != firstFault) return {};
    return out;
}

}  // namespace fr
