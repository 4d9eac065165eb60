/*
 * Runs a single row of silos that takes its limits from the yard instance. Adding and merging both
 * end in ReorganizeSillages, which spaces the row by list index, so the order of `silos` decides
 * the places. CanMerge and Merge each repeat the search, so neither relies on a pair found
 * earlier.
 */
#include "silos/silos_behaviour.hpp"

#include <algorithm>

#include "platform/runtime/reflect_impl.hpp"
#include "silos/silos_manager.hpp"

namespace fr {

void SilosBehaviour::AddSilo() {
    const SilosManager* yard = SilosManager::Instance.get();
    if (!yard) return;
    if (count(silos) < yard->gridWidth) ReorganizeSillages(true);
}

void SilosBehaviour::ReorganizeSillages(bool createNew) {
    if (createNew) {
        const Silos* model = SiloPrefab.get();
        SceneObject* parent = posRelative.get();
        if (model && parent) {
            SceneObject* copy = engine().instantiate(model->object(), parent->position(), parent->rotation(), parent);
            Silos* silo = copy->getComponent<Silos>();
            // The new-silo rule: a row of four or more led by levels 4 and 3 brings its last level.
            std::int32_t level = 0;
            // Levels 4, 3, 2, 1 bring a new silo of level 1; with three silos, or a second one
            // below level 3, it starts at level 0.
            if (silos.size() >= 4) {
                const Silos* first = silos[0].get();
                const Silos* second = silos[1].get();
                const Silos* last = silos.back().get();
                if (first && second && last && first->level >= 4 && second->level >= 3) level = last->level;
            }
            silo->level = level - 1;
            silo->SetLevel();
            silos.push_back(silo);
        }
    }
    for (std::size_t i = 0; i < silos.size(); ++i)
        if (Silos* s = silos[i].get()) s->object().setLocalPosition(Vec3(0, 0, snapeZValue * static_cast<float>(i)));
}

void SilosBehaviour::searchPair() {
    const SilosManager* yard = SilosManager::Instance.get();
    // Without a yard the limit is 0, so the search finds nothing and no merge follows.
    const std::int32_t maxLevel = yard ? yard->maxLevel : 0;
    countLevel = searchSiloPair(silos, maxLevel, silosTemp);
}

bool SilosBehaviour::CanMerge() {
    searchPair();
    return countLevel > 1;
}

void SilosBehaviour::Merge() {
    searchPair();
    if (countLevel > 1) MergeLoaders(silosTemp);
}

// Taken by value, so clearing silosTemp at the end leaves this pair intact.
void SilosBehaviour::MergeLoaders(std::vector<Handle<Silos>> sillosToMerge) {
    Silos* a = sillosToMerge[0].get();
    Silos* b = sillosToMerge[1].get();
    if (!a || !b) return;
    a->SetLevel();
    b->SetLevel();
    // Removal must precede the respacing, or the vanishing silo would still hold a place. With
    // spacing 3, merging the first two of three moves the survivor to z 0 and the third to z 3.
    if (auto first = std::find(silos.begin(), silos.end(), sillosToMerge[0]); first != silos.end()) silos.erase(first);
    ReorganizeSillages(false);
    engine().destroy(&a->object());
    silosTemp.clear();
}

void SilosBehaviour::describe(TypeBuilder<SilosBehaviour>& t) {
    t.field("silos", &SilosBehaviour::silos)
        .field("SiloPrefab", &SilosBehaviour::SiloPrefab)
        .field("posRelative", &SilosBehaviour::posRelative)
        .field("snapeZValue", &SilosBehaviour::snapeZValue);
    t.op("AddSilo", &SilosBehaviour::AddSilo).op("Merge", &SilosBehaviour::Merge);
}

FR_DEFINE_COMPONENT(SilosBehaviour)

}  // namespace fr
