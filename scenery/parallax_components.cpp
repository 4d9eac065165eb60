/*
 * Adds the scenery tile and the boundary that recycles it to the given registry.
 */
#include "scenery/parallax_components.hpp"

#include "platform/reflect_impl.hpp"
#include "scenery/destroy_by_boundary.hpp"
#include "scenery/paralax.hpp"

namespace fr {

void registerParallaxComponents(TypeRegistry& registry) {
    registry.add<Paralax>();
    registry.add<DestroyByBoundary>();
}

}  // namespace fr
