/*
 * Keeps a silo's level and its visible model in step, and finds silos that can merge. SetLevel
 * raises the level and swaps the models through the bounds-checked prefab lookup, while
 * searchSiloPair reads the levels and changes no silo.
 */
#include "silos/silos.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void SiloPrefab::describe(TypeBuilder<SiloPrefab>& t) {
    t.field("levelPrefab", &SiloPrefab::levelPrefab)
        .field("instanceFeel", &SiloPrefab::instanceFeel)
        .field("mergeFeel", &SiloPrefab::mergeFeel)
        .field("destroyFeel", &SiloPrefab::destroyFeel);
}

void SilosToLoad::describe(TypeBuilder<SilosToLoad>& t) {
    t.field("silosCount", &SilosToLoad::silosCount);
}

void Silos::SetLevel() {
    // The increment comes first: a silo written to level 2 shows entry 3 after the call. A level
    // past the list leaves every model hidden.
    ++level;
    for (const SiloPrefab& entry : levelsPrefabs)
        if (SceneObject* m = entry.levelPrefab.get()) m->setActive(false);
    if (const SiloPrefab* entry = prefab(level))
        if (SceneObject* m = entry->levelPrefab.get()) m->setActive(true);
}

const SiloPrefab* Silos::prefab(std::int64_t at) const {
    return at >= 0 && at < count(levelsPrefabs) ? &levelsPrefabs[static_cast<std::size_t>(at)] : nullptr;
}

void Silos::play(const Handle<FeedbackPlayer>& feel) {
    if (FeedbackPlayer* f = feel.get()) f->play();
}

void Silos::describe(TypeBuilder<Silos>& t) {
    t.field("level", &Silos::level).field("levelsPrefabs", &Silos::levelsPrefabs);
    t.op("SetLevel", &Silos::SetLevel);
    t.check([](const Silos& s, std::vector<std::string>& faults) {
        if (s.levelsPrefabs.empty()) faults.push_back("a silo needs its level models (levelsPrefabs)");
    });
}

std::int32_t searchSiloPair(const std::vector<Handle<Silos>>& silos, std::int32_t maxLevel,
                            std::vector<Handle<Silos>>& pair) {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < maxLevel; ++i) {
        // Cleared per level, so a lone silo of a lower level does not stay in the pair. Levels 1,
        // 0, 1 with maxLevel 2 find one at level 0, then two at level 1.
        pair.clear();
        count = 0;
        for (const Handle<Silos>& h : silos) {
            if (count >= 2) break;
            if (const Silos* s = h.get(); s && s->level == i) {
                pair.push_back(h);
                ++count;
            }
        }
        if (count >= 2) break;
    }
    return count;
}

FR_DEFINE_COMPONENT(Silos)

}  // namespace fr
