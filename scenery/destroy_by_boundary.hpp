#pragma once
// The boundary volume's trigger that travels with the harvester: what leaves it is behind the
// harvester. A crop plant ("Maize") is hidden, which hands it back to the pool; a plain tile
// ("Paralax") jumps forward; a props tile ("ParalaxProps") jumps forward and re-scatters its
// props. A tile without a Paralax component is skipped; the set-up check names such tiles.

#include "platform/runtime/engine.hpp"

namespace fr {

class DestroyByBoundary : public Behaviour {
    FR_COMPONENT(DestroyByBoundary)
public:
    void onTriggerExit(Collider& other) override;
    static void describe(TypeBuilder<DestroyByBoundary>& t);
};

}  // namespace fr
