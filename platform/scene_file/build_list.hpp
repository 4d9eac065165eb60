#pragma once
// The build list file (assets/build_list.json): the scene files in build order. Its format
// is in docs/SCENE_FILES.md.

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/engine.hpp"
#include "platform/scene_file/asset_files.hpp"

namespace fr {

// Reads the build list `file` (relative to the assets folder). Each scene's build loads its
// scene file, writing each fault to the engine's log. Any fault of the list itself refuses
// the whole list (empty result, `faults` filled): the indices of the scenes matter.
std::vector<SceneDef> loadBuildList(const AssetFiles& assets, std::string_view file, std::vector<std::string>& faults);

// Reads the scene catalogue `file` (assets/scene_catalogue.txt): the extra scenes, one a line,
//   NAME FILE TITLE…
// with blank lines and lines starting with "#" skipped. Names are one word and unique; files
// are checked as the build list's are. Any fault refuses the whole catalogue (empty result,
// `faults` filled). A missing file is an empty catalogue when `optional`.
std::vector<SceneDef> loadSceneCatalogue(const AssetFiles& assets, std::string_view file,
                                         std::vector<std::string>& faults, bool optional = false);

}  // namespace fr
