#pragma once
// Scene files: scenes and templates as JSON files under the assets folder, loaded into the
// engine with every value checked. docs/SCENE_FILES.md describes the format.
//
// A scene that has any fault is refused: what it made is hidden and destroyed before any of
// its wakes can run, and the faults come back one line each:
//   assets/scenes/level0.json: Canvas/Money: Label.text: expected a text, found 12

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_file/asset_files.hpp"

namespace fr {

class Engine;

// At most this many fault lines per load; a last line counts the rest.
constexpr std::size_t kMaxSceneFaults = 200;
// At most this many objects and components built by one load, copies of templates included
// (templates copied into templates multiply); a scene that would build more is refused.
constexpr std::size_t kMaxSceneParts = 100000;

// Loads the scene file `file` (relative to the assets folder) and the template files it
// lists. True when the scene loaded; false with `faults` filled otherwise.
bool loadSceneFile(Engine& engine, const AssetFiles& assets, std::string_view file, std::vector<std::string>& faults);
// The same for a scene held in memory; `file` is its name in messages, as it is given, and
// its template files are read from `assets`.
bool loadSceneText(Engine& engine, const AssetFiles& assets, std::string_view file, std::string_view text,
                   std::vector<std::string>& faults);

}  // namespace fr
