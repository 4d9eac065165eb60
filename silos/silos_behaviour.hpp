#pragma once
// The silo row: a straight line of silos with its own add and merge, no storage, no effects
// and no customers. It holds at most the yard's gridWidth silos and merges below the yard's
// maxLevel; of a merged pair both rise and the second survives. Everything happens at once.

#include <cstdint>
#include <vector>

#include "platform/runtime/engine.hpp"
#include "silos/silos.hpp"

namespace fr {

class SilosBehaviour : public Behaviour {
    FR_COMPONENT(SilosBehaviour)
public:
    std::vector<Handle<Silos>> silos;  // in line order
    Handle<Silos> SiloPrefab;          // template
    ObjectRef posRelative;             // created silos become its children
    float snapeZValue = 3.0f;          // distance along the row (local z)

    // Adds a silo while the row holds fewer than the yard's gridWidth; nothing without a yard.
    void AddSilo();
    // Merges the first pair of the lowest level below the yard's maxLevel; nothing without one.
    void Merge();
    bool CanMerge();

    static void describe(TypeBuilder<SilosBehaviour>& t);

private:
    void searchPair();
    void MergeLoaders(std::vector<Handle<Silos>> sillosToMerge);
    void ReorganizeSillages(bool createNew);

    std::int32_t countLevel = 0;
    std::vector<Handle<Silos>> silosTemp;
};

}  // namespace fr
