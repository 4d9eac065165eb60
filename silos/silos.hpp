#pragma once
// A silo: a level from 0 and one model entry per level (the model shown at that level and the
// effects the yard plays when a silo comes in at it, rises to it or is merged away from it).
// The records of the yard's loading live here too.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/effects/feedback_player.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

struct SiloPrefab {
    static constexpr std::string_view kTypeName = "SiloPrefab";
    ObjectRef levelPrefab;
    Handle<FeedbackPlayer> instanceFeel;
    Handle<FeedbackPlayer> mergeFeel;
    Handle<FeedbackPlayer> destroyFeel;
    static void describe(TypeBuilder<SiloPrefab>& t);
};

// The silo count read from the stored progress when the yard loads.
struct SilosToLoad {
    static constexpr std::string_view kTypeName = "SilosToLoad";
    std::int32_t silosCount = 0;
    static void describe(TypeBuilder<SilosToLoad>& t);
};

class Silos : public Behaviour {
    FR_COMPONENT(Silos)
public:
    std::int32_t level = 0;
    std::vector<SiloPrefab> levelsPrefabs;  // entry L for level L

    // One level up; hides every model, then shows the new level's. To give level L, write L − 1 first.
    void SetLevel();
    // The model entry of `at`, null past the list.
    const SiloPrefab* prefab(std::int64_t at) const;
    // Plays a feedback of an entry when there is one.
    static void play(const Handle<FeedbackPlayer>& feel);

    static void describe(TypeBuilder<Silos>& t);
};

// The merge search of the yard and of the silo row: from level 0 up to below `maxLevel`,
// the first two silos of the lowest level that has two, in list order, into `pair`.
// Returns how many of that level it found (2 for a pair; fewer when no level has two).
std::int32_t searchSiloPair(const std::vector<Handle<Silos>>& silos, std::int32_t maxLevel,
                            std::vector<Handle<Silos>>& pair);

}  // namespace fr
