/*
 * Turns a JSON build list and a line-based catalogue into SceneDef entries whose build function
 * loads the named scene file later. Both readers check an entry fully before adding it and carry
 * on after a bad one, so a single pass reports the faults of many entries. At the end they return
 * an empty result if the caller's fault list has grown. While a list is read, a scene file is
 * opened only to find a name that the build list left out.
 */
#include "platform/scene_file/build_list.hpp"

#include <algorithm>

#include "platform/runtime/value_json.hpp"
#include "platform/scene_file/scene_loader.hpp"

namespace fr {
namespace {

// The scene's own "name", else the file name without folder and extension.
std::string nameOfScene(const AssetFiles& assets, const std::string& file) {
    // A file that cannot be read gives no fault here: `why` is dropped and the file name serves as
    // the scene name. The same problem comes up again, with its message, when the scene's build
    // runs.
    JsonValue scene;
    std::string why;
    if (assets.readJson(file, scene, why) && scene.is_object()) {
        auto it = scene.find("name");
        if (it != scene.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    }
    // "scenes/level0.json" gives "level0.json", then "level0". Without a slash, rfind returns npos
    // and npos + 1 is 0, so the whole name is kept. The cut is at the first dot: "a.b.json"
    // becomes "a".
    std::string stem = file.substr(file.rfind('/') + 1);
    return stem.substr(0, stem.find('.'));
}

// The scene's build: loads its file through the scene loader, each fault a log line.
SceneDef sceneOfFile(const AssetFiles& assets, std::string name, std::string sceneFile, std::string title = {}) {
    // The function runs after the list has been read, so it captures the assets and the file name
    // by copy and keeps its own fault vector instead of a reference to the caller's.
    return SceneDef{std::move(name),
                    [assets, sceneFile](Engine& engine) {
                        std::vector<std::string> sceneFaults;
                        bool loaded = loadSceneFile(engine, assets, sceneFile, sceneFaults);
                        for (const std::string& line : sceneFaults) engine.log().write("scene: " + line);
                        return loaded;
                    },
                    std::move(title)};
}

}  // namespace

std::vector<SceneDef> loadBuildList(const AssetFiles& assets, std::string_view file, std::vector<std::string>& faults) {
    // The caller may pass a vector that already holds faults; growth past this size is what
    // refuses the list.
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
    // A top level that is not an object leaves `scenes` null and is reported here as well.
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
        // The member loop goes on after a fault so that one entry reports all its bad members.
        // Skipping the entry here keeps a "file" of the wrong kind from being reported a second
        // time as missing.
        if (!ok) continue;
        if (sceneFile.empty()) {
            faults.push_back(prefix + "file: missing");
            continue;
        }
        if (!AssetFiles::checkName(sceneFile, why)) {
            faults.push_back(prefix + "file: " + describeJson(sceneFile) + ": " + why);
            continue;
        }
        // This comes after checkName because nameOfScene opens the file. Derived names take part
        // in the duplicate test too: "a/x.json" and "b/x.json", both without names, clash as "x".
        if (name.empty()) name = nameOfScene(assets, sceneFile);
        if (std::any_of(out.begin(), out.end(), [&](const SceneDef& d) { return d.name == name; })) {
            faults.push_back(prefix + "two scenes are named " + describeJson(name));
            continue;
        }
        out.push_back(sceneOfFile(assets, name, sceneFile));
    }
    if (faults.size() != firstFault) return {};
    return out;
}

std::vector<SceneDef> loadSceneCatalogue(const AssetFiles& assets, std::string_view file,
                                         std::vector<std::string>& faults, bool optional) {
    const std::size_t firstFault = faults.size();
    const std::string display = assets.display(file);
    std::string text, why;
    if (!assets.read(file, text, why)) {
        if (!optional) faults.push_back(display + ": " + why);
        return {};
    }
    std::vector<SceneDef> out;
    std::size_t lineNumber = 0;
    // For "a\nb" the lines end at 1 and 3 and `at` becomes 2, then 4, which ends the loop. A last
    // line without a newline is read, and a final newline adds no extra line.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        ++lineNumber;
        std::vector<std::string> words;
        for (std::size_t i = 0; i < line.size();) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
            std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            // Trailing blanks leave i equal to start, so no empty word is stored and words[0][0]
            // below exists whenever there is a word. '\r' counts as a blank, which lets files with
            // CRLF line ends read the same.
            if (i > start) words.emplace_back(line.substr(start, i - start));
        }
        if (words.empty() || words[0][0] == '#') continue;
        const std::string prefix = display + ": line " + std::to_string(lineNumber) + ": ";
        if (words.size() < 2) {
            faults.push_back(prefix + "expected NAME FILE TITLE, found " + describeJson(std::string(line)));
            continue;
        }
        if (!AssetFiles::checkName(words[1], why)) {
            faults.push_back(prefix + "file: " + describeJson(words[1]) + ": " + why);
            continue;
        }
        if (std::any_of(out.begin(), out.end(), [&](const SceneDef& d) { return d.name == words[0]; })) {
            faults.push_back(prefix + "two scenes are named " + describeJson(words[0]));
            continue;
        }
        std::string title;
        // The words are joined again with single spaces, so runs of blanks inside a title shrink
        // to one. A line with two words has an empty title.
        for (std::size_t w = 2; w < words.size(); ++w) title += (w > 2 ? " " : "") + words[w];
        out.push_back(sceneOfFile(assets, words[0], words[1], title));
    }
    if (faults.size() != firstFault) return {};
    return out;
}

}  // namespace fr
