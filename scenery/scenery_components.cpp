/*
 * Adds the folder's component types to the registry it is given, one add call for each type. A
 * further component type needs both its header included above and its own add call in this
 * function.
 */
#include "scenery/scenery_components.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "scenery/bill_board.hpp"
#include "scenery/cam_screen_adjustment.hpp"
#include "scenery/destroy_by_boundary.hpp"
#include "scenery/follow_me.hpp"
#include "scenery/paralax.hpp"
#include "scenery/procedural_cenary_manager.hpp"
#include "scenery/rotate.hpp"
#include "scenery/rotate_object.hpp"

namespace fr {

void registerSceneryComponents(TypeRegistry& registry) {
    registry.add<FollowMe>();
    registry.add<Paralax>();
    registry.add<DestroyByBoundary>();
    registry.add<ProceduralCenaryManager>();
    registry.add<BillBoard>();
    registry.add<CamScreenAdjustment>();
    registry.add<RotateObject>();
    registry.add<rotate>();
}

}  // namespace fr
