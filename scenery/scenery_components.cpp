/*
 * Adds the three scenery behaviours to the given registry: the follower, the tile and the boundary
 * that triggers the tile's jumps.
 */
#include "scenery/scenery_components.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "scenery/destroy_by_boundary.hpp"
#include "scenery/follow_me.hpp"
#include "scenery/paralax.hpp"

namespace fr {

void registerSceneryComponents(TypeRegistry& registry) {
    registry.add<FollowMe>();
    registry.add<Paralax>();
    registry.add<DestroyByBoundary>();
}

}  // namespace fr
